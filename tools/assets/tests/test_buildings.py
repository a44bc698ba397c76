"""The buildings catalogue: the hotel families' growth, the fixed figures and the file."""
import unittest
from xml.etree import ElementTree

from assets import buildings
from assets.tests.test_content import read_xml


def by_name():
    return {b["Name"]: b for b in buildings.catalogue()}


def properties_of(building):
    return {p.get("Name"): (p.tag, p.get("Value")) for p in building.find("Properties")}


class CatalogueTest(unittest.TestCase):
    def test_twenty_eight_types_with_unique_names(self):
        names = [b["Name"] for b in buildings.catalogue()]
        self.assertEqual(len(names), 28)
        self.assertEqual(len(set(names)), 28)

    def test_a_kind_is_written_as_the_number_the_code_gives_its_name(self):
        root = ElementTree.fromstring(buildings.catalogue_text())
        files = {properties_of(b)["Name"][1]: b for b in root.findall("Building")}
        for name, kind in (("BuildingPlace", "Lodging"), ("Camping1", "Lodging"),
                           ("CityMall", "Amenity"), ("Statue", "Decoration"),
                           ("AquaPark", "AquaPark")):
            self.assertEqual(by_name()[name]["Type"], kind)
            self.assertEqual(properties_of(files[name])["Type"],
                             ("int", str(buildings.BUILDING_KINDS[kind])), name)
        # The numbers stored files hold; a name the code does not give is refused.
        self.assertEqual(buildings.kind_number("AquaPark"), 7)
        with self.assertRaisesRegex(ValueError, "no building kind 'Aquapark'"):
            buildings.kind_number("Aquapark")

    def test_hotels_grow_by_fixed_factors_per_level(self):
        types = by_name()
        camping = [types["Camping%d" % level] for level in (1, 2, 3)]
        self.assertEqual([t["Cost"] for t in camping], [15000, 24000, 38400])
        self.assertEqual([t["Income"] for t in camping], [4000, 6000, 9000])
        self.assertEqual([t["GuestsCount"] for t in camping], [6, 9, 14])  # 13.5 rounds up
        self.assertEqual([t["BuildTime"] for t in camping], [6, 8, 10])
        self.assertEqual([t["materials"] for t in camping], [25, 38, 56])  # 37.5 and 56.25
        self.assertEqual([t["NextLevelName"] for t in camping], ["Camping2", "Camping3", None])
        self.assertEqual(types["HotelN61"]["Cost"], 210000)

    def test_the_file_writes_each_property_with_its_table_type(self):
        root = read_xml(buildings.PATH)
        self.assertEqual(root.tag, "BuildingsConfiguration")
        files = {properties_of(b)["Name"][1]: b for b in root.findall("Building")}
        self.assertEqual(len(files), 28)
        for name, building in files.items():
            for key, (kind, _) in properties_of(building).items():
                self.assertEqual(kind, buildings.PROPERTY_TYPES[key], (name, key))
        place = properties_of(files["BuildingPlace"])
        self.assertEqual(place["SellPrice"], ("float", "20000.000000"))
        mall = properties_of(files["CityMall"])
        self.assertEqual(mall["BoostedServeArea"], ("vector2d", "560.000000;360.000000"))
        self.assertEqual(properties_of(files["Statue"])["SellPrice"][1], "15000.000000")
        aqua = files["AquaPark"]
        self.assertEqual(properties_of(aqua)["SellPrice"][1], "150000.000000")
        self.assertEqual(len(aqua.findall("ActiveFeature")), 2)
        truck = files["TruckStation"]
        self.assertEqual([m.get("Type") for m in truck.find("LevelModifiers")], ["MaterialDeliveryTimeM"])
        with_two = sorted(n for n, b in files.items() if len(b.findall("ActiveFeature")) == 2)
        self.assertEqual(with_two, ["AquaPark", "REAgency", "TruckStation"])

    def test_every_text_key_is_in_the_dictionary(self):
        dictionary = read_xml("strings/Dictionary.xml")
        keys = {s.get("n") for s in dictionary.iter("s")}
        self.assertFalse(buildings.text_keys() - keys)

    def test_the_restore_button_hints_name_the_building_they_restore(self):
        # The play screen picks a ruin's restore hints by the type's kind (the kinds after the
        # decoration): every kind the catalogue holds gets hints that speak of its own building.
        hints = {"FishingCenter": ("Hint_BuildingTabRestoreFishingCenter",
                                   "Hint_BuildingTabCantRestoreFishingCenter"),
                 "Observation": ("Hint_BuildingTabObservationBuild",
                                 "Hint_BuildingTabObservationCantBuild"),
                 "Pyramid": ("Hint_BuildingTabPyramidClean", "Hint_BuildingTabCantPyramidClean"),
                 "Station": ("Hint_BuildingTabStationBuild", "Hint_BuildingTabStationCantBuild"),
                 "AquaPark": ("Hint_BuildingTabHQBuild", "Hint_BuildingTabHQCantBuild")}
        texts = {s.get("n"): s.text or "" for s in read_xml("strings/Dictionary.xml").iter("s")}
        ruins = [b for b in buildings.catalogue()
                 if buildings.kind_number(b["Type"]) > buildings.kind_number("Decoration")]
        self.assertTrue(ruins)
        for building in ruins:
            name = texts[building["Name"]].lower()
            for key in hints[building["Type"]]:
                self.assertIn(name, texts[key].lower(), key)


if __name__ == "__main__":
    unittest.main()
