#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/maps/TiledBuild.h"

namespace {

namespace fs = std::filesystem;
using game::tiled::PType;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

const fs::path kLevels = fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels";

// The project's custom types by name.
std::map<std::string, nlohmann::json> ProjectTypes() {
    std::map<std::string, nlohmann::json> out;
    nlohmann::json project = ReadJson(kLevels / "barkwell.tiled-project");
    for (const auto& t : project["propertyTypes"]) out[t["name"]] = t;
    return out;
}

const char* TiledTypeName(PType t) {
    switch (t) {
        case PType::Int: return "int";
        case PType::Float: return "float";
        case PType::Bool: return "bool";
        case PType::String: return "string";
        case PType::Object: return "object";
    }
    return "?";
}

const nlohmann::json* Member(const nlohmann::json& cls, const std::string& name) {
    for (const auto& m : cls["members"])
        if (m["name"] == name) return &m;
    return nullptr;
}

// A designer who gives an object a class in the editor gets every field the loader reads, typed as it
// wants them, with enums offering exactly the names it takes.
TEST(TiledProject, DefinesEveryClassTheLoaderBuildsWithItsFields) {
    auto types = ProjectTypes();
    for (auto group : {game::tiled::PropPieceKinds, game::tiled::HazardPieceKinds, game::tiled::LionPieceKinds,
                       game::tiled::HookPieceKinds}) {
        for (const auto& kind : group()) {
            SCOPED_TRACE(kind.name);
            ASSERT_TRUE(types.count(kind.name)) << "no custom type";
            const auto& cls = types[kind.name];
            EXPECT_EQ(cls["type"], "class");
            EXPECT_NE(cls["useAs"].dump().find("object"), std::string::npos);
            EXPECT_EQ(cls["members"].size(), kind.props.size()) << "fields the loader does not read";
            for (const auto& rule : kind.props) {
                const auto* m = Member(cls, rule.name);
                ASSERT_TRUE(m) << "no field " << rule.name;
                if (rule.enumNames.empty()) {
                    EXPECT_EQ((*m)["type"], TiledTypeName(rule.type)) << rule.name;
                    continue;
                }
                ASSERT_TRUE(m->contains("propertyType")) << rule.name << " is not an enum";
                const auto& e = types[(*m)["propertyType"].get<std::string>()];
                EXPECT_EQ(e["values"], nlohmann::json(rule.enumNames)) << rule.name;
                EXPECT_NE(std::find(rule.enumNames.begin(), rule.enumNames.end(), (*m)["value"]), rule.enumNames.end());
            }
        }
    }
}

// Every class and field a shipped map uses is in the project and in the older editor's object types file, with
// the same type, so a map made from scratch in the project can say what the shipped ones say.
TEST(TiledProject, CoversEveryClassAndFieldTheShippedMapsUse) {
    auto types = ProjectTypes();
    std::map<std::string, nlohmann::json> objectTypes;
    for (const auto& t : ReadJson(kLevels / "objecttypes.json")) objectTypes[t["name"]] = t;
    for (const auto& f : fs::directory_iterator(kLevels)) {
        if (f.path().extension() != ".tmj") continue;
        SCOPED_TRACE(f.path().filename().string());
        nlohmann::json map = ReadJson(f.path());
        for (const auto& layer : map["layers"]) {
            for (const auto& o : layer["objects"]) {
                std::string cls = o.value("type", o.value("class", std::string()));
                if (cls.empty()) continue;  // an obstacle of its layer
                ASSERT_TRUE(types.count(cls)) << cls;
                ASSERT_TRUE(objectTypes.count(cls)) << cls << " is not in objecttypes.json";
                for (const auto& p : o.value("properties", nlohmann::json::array())) {
                    const auto* m = Member(types[cls], p["name"]);
                    ASSERT_TRUE(m) << cls << "." << p["name"];
                    EXPECT_EQ((*m)["type"], p["type"]) << cls << "." << p["name"];
                    bool inOld = false;
                    for (const auto& q : objectTypes[cls]["properties"]) inOld |= q["name"] == p["name"] && q["type"] == p["type"];
                    EXPECT_TRUE(inOld) << cls << "." << p["name"] << " in objecttypes.json";
                }
            }
        }
    }
}

}  // namespace
