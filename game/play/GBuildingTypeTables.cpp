/*
 * Builds three constant tables of building types, for the hotel, leisure and factory build lists,
 * and maps a build-list kind to its table. Each entry pairs an interned type name with the full
 * path of its lock picture, made by joining the buttons folder to the file name given in the list.
 * Each table is a function-local static, so it is built once, on the first call of its function,
 * and the references and pointers handed out stay valid from then on.
 */
#include "game/play/GBuildingTypeTables.h"

#include <initializer_list>
#include <utility>

#include "game/play/GPlayScreenNames.h"

namespace brasquel {

using namespace oskel;

namespace {

// Joined in front of every lock file name, so the lists below give only bare file names.
const char* const LockFolder = "scenes/images/GameMenu/Buttons/";

// Entries of (type name, lock picture file name inside the buttons folder).
GBuildingTypeTable makeTable(std::initializer_list<std::pair<const char*, const char*>> entries) {
    GBuildingTypeTable table;
    // The final size is known from the list, so the pushes below never reallocate.
    table.reserve(entries.size());
    for (const auto& [name, lock] : entries)
        table.push_back(GBuildingTypeEntry{CNameId(name), stringc(LockFolder) + lock});
    return table;
}

}  // namespace

const GBuildingTypeTable& hotelBuildingTypes() {
    static const GBuildingTypeTable table = makeTable({
        {"Camping1", "CampingButtonLock.png"},
        {"Hostel1", "HostelButtonLock.png"},
        {"GuestHouse1", "GuestHouseButtonLock.png"},
        {"BusinessHotel1", "BusinessHotelButtonLock.png"},
        {"HotelN51", "HotelN5ButtonLock.png"},
        {"HotelN61", "HotelN6ButtonLock.png"},
    });
    return table;
}

const GBuildingTypeTable& joyBuildingTypes() {
    static const GBuildingTypeTable table = makeTable({
        {"Cafe", "CafeButtonLock.png"},
        {"CityMall", "CityMallButtonLock.png"},
        {"AquaPark", "AquaParkButtonLock.png"},
        {"Statue", "StatueButtonLock.png"},
        {"Garden", "GardenButtonLock.png"},
        {"Memorial", "MemorialButtonLock.png"},
    });
    return table;
}

const GBuildingTypeTable& factoryBuildingTypes() {
    static const GBuildingTypeTable table = makeTable({
        {"TruckStation", "TruckStationButtonLock.png"},
        {"REAgency", "REAgencyButtonLock.png"},
        {"PRAgency", "PRAgencyButtonLock.png"},
    });
    return table;
}

// Any kind other than the three build lists gives null, so callers must check the result; for
// example BuildListHotels gives the six-entry hotel table, while an unknown kind gives nullptr.
const GBuildingTypeTable* buildingTypesOfKind(s32 kind) {
    switch (kind) {
        case playnames::BuildListHotels:
            return &hotelBuildingTypes();
        case playnames::BuildListFactories:
            return &factoryBuildingTypes();
        case playnames::BuildListJoys:
            return &joyBuildingTypes();
        default:
            return nullptr;
    }
}

}  // namespace brasquel
