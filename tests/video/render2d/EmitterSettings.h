#pragma once

// Every setting of each kind of emitter at a value of its own, none of them its default, for the
// tests of copies: an emitter's clone and a node's copy of its emitter.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/properties/CPropertyData.h"
#include "engine/video/render2d/BaseEmitter.h"

namespace oskel::test {

// One setting under the name the class's property table gives it, and its value.
struct EmitterSetting {
    const char* name;
    CRefPtr<IPropertyData> value;
};

// The settings of the emitter class named ("BaseEmitter", "PointEmitter", "RectangleEmitter"),
// in the order of its property table. No two ranges share a value, so that a setting copied
// into another's place shows.
inline std::vector<EmitterSetting> everyEmitterSetting(const char* className) {
    const auto range = [](f32 a, f32 b) { return makePropertyDataVector2d(vector2df(a, b)); };
    std::vector<EmitterSetting> settings = {
        {"Name", makeStringProperty("Sparks")},
        {"PPSRange", range(12.5f, 40.0f)},
        {"LifeTimeRange", range(150.0f, 900.0f)},
    };
    if (std::strcmp(className, "BaseEmitter") == 0) return settings;
    if (std::strcmp(className, "RectangleEmitter") == 0) {
        settings.push_back({"XRange", range(4.0f, 24.0f)});
        settings.push_back({"YRange", range(6.0f, 18.0f)});
    } else {
        settings.push_back({"RadiusRange", range(3.0f, 7.0f)});
    }
    const std::vector<EmitterSetting> particles = {
        {"VelocityXRange", range(-20.0f, 15.0f)},
        {"VelocityYRange", range(-35.0f, -5.0f)},
        {"AccelXRange", range(1.5f, 2.5f)},
        {"AccelYRange", range(9.0f, 11.0f)},
        {"AngleRange", range(30.0f, 60.0f)},
        {"AngVelocityRange", range(-90.0f, 45.0f)},
        {"ColorStart", makePropertyDataColor(0x80FF4020u)},
        {"ColorEnd", makePropertyDataColor(0x1020C0E0u)},
        {"ColorVariation", makePropertyDataFloat(0.25f)},
        {"ScaleRange", range(0.5f, 2.75f)},
        {"ScaleVariation", makePropertyDataFloat(0.125f)},
    };
    settings.insert(settings.end(), particles.begin(), particles.end());
    return settings;
}

// Gives the emitter every setting of its class. The settings must be all its property table
// lists, and each must change what the emitter held.
inline void setEveryEmitterSetting(BaseEmitter& emitter) {
    const std::vector<EmitterSetting> settings = everyEmitterSetting(emitter.getClassName());
    const CPropertyTable& table = emitter.getPropertyTable();
    ASSERT_EQ(table.size(), settings.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        ASSERT_STREQ(table[i].name.c_str(), settings[i].name);
        ASSERT_FALSE(emitter.getPropertyByName(settings[i].name)->equals(settings[i].value.get()))
            << settings[i].name << " is at its value already";
        emitter.setPropertyByName(settings[i].name, settings[i].value);
        ASSERT_TRUE(emitter.getPropertyByName(settings[i].name)->equals(settings[i].value.get()))
            << settings[i].name;
    }
}

// Expects a copy of an emitter given every setting: of the class, holding every setting.
inline void expectEveryEmitterSetting(const BaseEmitter& copy, const char* className) {
    EXPECT_STREQ(copy.getClassName(), className);
    for (const EmitterSetting& s : everyEmitterSetting(className)) {
        const CRefPtr<IPropertyData> held = copy.getPropertyByName(s.name);
        EXPECT_TRUE(held && held->equals(s.value.get()))
            << s.name << " is " << (held ? held->getValueString().c_str() : "missing")
            << ", not " << s.value->getValueString().c_str();
    }
}

}  // namespace oskel::test
