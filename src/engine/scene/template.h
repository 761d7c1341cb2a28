#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "engine/scene/tween.h"

namespace eng {

// A data file that cannot be used; the message names the file and what is wrong.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TemplateLibrary;

// Typed access to one component's fields in a data file. A missing key gives the default;
// a key of the wrong type throws DataError naming the place and the field.
class FieldReader {
public:
    FieldReader(const nlohmann::json& fields, std::string where, TemplateLibrary* library = nullptr);
    bool Has(const char* key) const;
    float Float(const char* key, float def) const;
    int Int(const char* key, int def) const;
    bool Bool(const char* key, bool def) const;
    std::string String(const char* key, const std::string& def) const;
    Vec2 Vector(const char* key, Vec2 def) const;           // [x, y]
    Color ColorValue(const char* key, Color def) const;     // [r, g, b] or [r, g, b, a], 0..1
    std::vector<Vec2> Points(const char* key) const;        // [[x, y], ...]
    AnimationCurve Curve(const char* key, const AnimationCurve& def) const;  // [[t, v] or [t, v, in, out], ...]
    // Another template by name, from the library that is loading this one.
    const class Template* TemplateRef(const char* key) const;
    std::string Enum(const char* key, const std::vector<std::string>& names, const std::string& def) const;
    [[noreturn]] void Fail(const char* key, const std::string& what) const;
    const std::string& where() const { return where_; }
    const nlohmann::json& raw() const { return fields_; }

private:
    const nlohmann::json& fields_;
    std::string where_;
    TemplateLibrary* library_;
};

// Component types that data files may name.
class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;
    static ComponentRegistry& Global();
    template <class T>
    void Register(const std::string& type) {
        factories_[type] = [] { return std::make_shared<T>(); };
        types_.insert_or_assign(type, std::type_index(typeid(T)));
    }
    std::shared_ptr<Component> Create(const std::string& type) const;  // nullptr when unknown
    bool Knows(const std::string& type) const { return factories_.count(type) != 0; }
    // Whether c is exactly of the type registered under that name.
    bool IsOf(const std::string& type, const Component& c) const {
        auto it = types_.find(type);
        return it != types_.end() && it->second == std::type_index(typeid(c));
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::type_index> types_;
};

// Registers the engine's own components (bodies, shapes, renderers, sound, interface widgets).
void RegisterEngineComponents(ComponentRegistry& registry);

// Data that creates an object tree:
//   { "name": "...", "tag": "...", "layer": "...", "active": true, "position": [x, y], "rotation": deg,
//     "scale": [x, y], "components": [ { "type": "RigidBody", ...fields }, ... ], "children": [ ... ] }
struct TemplateNode {
    std::string name, tag, layer;
    bool active = true;
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    std::vector<std::pair<std::string, nlohmann::json>> components;
    std::vector<TemplateNode> children;
};

class Template {
public:
    using Node = TemplateNode;
    // Checks every node and component (unknown types and mistyped fields are refused).
    static Template FromJson(const nlohmann::json& j, const std::string& source, TemplateLibrary* library = nullptr);
    const Node& root() const { return root_; }
    const std::string& source() const { return source_; }
    std::string name() const { return root_.name; }
    // Data worked out from the template once and kept with it, one of each type (a puppet's parts read from
    // its fields): make() is called the first time, and again only after it threw. A copy of the template,
    // which may then be changed, starts without.
    template <class T, class Make>
    std::shared_ptr<const T> Kept(Make&& make) const {
        std::shared_ptr<const void>& slot = kept_.slots[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<const T>(make());
        return std::static_pointer_cast<const T>(slot);
    }

    Node root_;
    std::string source_;

private:
    struct KeptData {
        KeptData() = default;
        KeptData(const KeptData&) {}
        KeptData& operator=(const KeptData&) {
            slots.clear();
            return *this;
        }
        std::map<std::type_index, std::shared_ptr<const void>> slots;
    };
    mutable KeptData kept_;
};

// Templates by name, loaded on first use from <dir>/<name>.json.
class TemplateLibrary {
public:
    void SetDirectory(std::string dir) { dir_ = std::move(dir); }
    const std::string& directory() const { return dir_; }
    // Throws DataError naming the file when it is missing or malformed.
    const Template& Get(const std::string& name);
    const Template* Find(const std::string& name) const;
    // For lookups during play: nullptr when it cannot be loaded, with the reason logged once per name.
    const Template* TryGet(const std::string& name);
    void Add(const std::string& name, Template t);

private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<Template>> loaded_;
    std::vector<std::string> loading_;  // guards against templates that name each other in a loop
    std::vector<std::string> failed_;   // already logged by TryGet
};

// What any data file may be before it is refused: the shipped ones are a few kilobytes and nest a few deep,
// while a value thousands of levels deep would overflow the stack of the readers that walk it.
constexpr std::size_t kMaxDataFileBytes = 4u << 20;
constexpr int kMaxJsonDepth = 32;

// The bytes of a plain file of at most maxBytes; DataError names the file when it is missing, a folder, a
// device or a pipe (which may never end), or too large.
std::string ReadDataFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes);
// JSON text nested at most maxDepth deep; DataError names `where` and what is wrong.
nlohmann::json ParseJsonText(const std::string& text, const std::string& where, int maxDepth = kMaxJsonDepth);
// Reads a whole JSON file within the limits above; DataError names the file and the parse error.
nlohmann::json ReadJsonFile(const std::string& path);
// The same, shared and read-only: a file read again with the same bytes is not parsed again, as a level check
// or a test program starts hundreds of games in one process. The bytes are read and compared each time, so a
// file changed in between is parsed afresh.
std::shared_ptr<const nlohmann::json> ReadJsonShared(const std::string& path);

}  // namespace eng
