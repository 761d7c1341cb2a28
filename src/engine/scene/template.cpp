/*
 * Turns JSON data files into checked Template trees and keeps them by name. TemplateLibrary::Get
 * returns a template it already holds, or reads the file's bytes within a size limit, parses them
 * within a depth limit (or takes the parsed value from a process-wide cache) and has ParseNode
 * build the nodes. ParseNode loads every component once through a FieldReader, and a field that
 * names another template calls back into the same library, so one Get can nest inside another.
 * Refused data leaves as a DataError whose text gathers the file, node and field on the way up.
 */
#include "engine/scene/template.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/platform/log.h"

namespace eng {

void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterPresentationComponents(ComponentRegistry& registry);

namespace {

std::string TypeName(const nlohmann::json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "true/false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

// The size is tested before the elements are touched, because indexing a const JSON array past its
// end is undefined.
bool IsPoint(const nlohmann::json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

}  // namespace

// The JSON is held by reference, not copied, so it must outlive the reader. The library may be
// null; then only TemplateRef refuses to work.
FieldReader::FieldReader(const nlohmann::json& fields, std::string where, TemplateLibrary* library)
    : fields_(fields), where_(std::move(where)), library_(library) {}

// Never returns. The readers below count on that: the lines after a failed check convert the value
// without testing it again.
void FieldReader::Fail(const char* key, const std::string& what) const {
    throw DataError(where_ + ": field '" + key + "': " + what);
}

// Every reader asks this first, since [] with a missing key on const JSON is undefined. Fields
// that are not an object count as having no keys, so each reader then gives its default.
bool FieldReader::Has(const char* key) const { return fields_.is_object() && fields_.contains(key); }

// The range test is a negated <= on purpose: every comparison with NaN is false, so NaN is refused
// along with numbers that are too large. It is made on the double, before the narrowing to float.
float FieldReader::Float(const char* key, float def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (!v.is_number()) Fail(key, "expected a number, got " + TypeName(v));
    // Beyond a float's range the value would become infinite and poison every sum it enters.
    if (!(std::fabs(v.get<double>()) <= 1e30)) Fail(key, "expected a number from -1e30 to 1e30, got " + v.dump());
    return v.get<float>();
}

int FieldReader::Int(const char* key, int def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    // Goes by how the number is stored, so 3.0 is refused although its value is whole.
    if (!v.is_number_integer()) Fail(key, "expected a whole number, got " + TypeName(v));
    // The parser stores numbers without a minus sign as unsigned, and those need their own test:
    // 18446744073709551615 read as signed would become -1 and pass as a valid int.
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= 2147483647u
                                             : v.get<std::int64_t>() >= -2147483647 - 1 && v.get<std::int64_t>() <= 2147483647;
    if (!fits) Fail(key, "expected a 32-bit whole number, got " + v.dump());
    return v.get<int>();
}

bool FieldReader::Bool(const char* key, bool def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (!v.is_boolean()) Fail(key, "expected true or false, got " + TypeName(v));
    return v.get<bool>();
}

std::string FieldReader::String(const char* key, const std::string& def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (!v.is_string()) Fail(key, "expected a text, got " + TypeName(v));
    return v.get<std::string>();
}

Vec2 FieldReader::Vector(const char* key, Vec2 def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (!IsPoint(v)) Fail(key, "expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

// Three numbers give an opaque colour, as alpha is then 1. The values are taken as they stand,
// without clamping.
Color FieldReader::ColorValue(const char* key, Color def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) &&
              std::all_of(v.begin(), v.end(), [](const nlohmann::json& c) { return c.is_number(); });
    if (!ok) Fail(key, "expected [r, g, b] or [r, g, b, a]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

std::vector<Vec2> FieldReader::Points(const char* key) const {
    std::vector<Vec2> out;
    if (!Has(key)) return out;
    const auto& v = fields_[key];
    if (!v.is_array()) Fail(key, "expected a list of [x, y]");
    for (const auto& p : v) {
        if (!IsPoint(p)) Fail(key, "expected a list of [x, y]");
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

// Unlike Points, an empty list is refused, so a curve read from data has at least one key. Keys of
// two numbers keep zero tangents, which makes the curve flat at that key.
AnimationCurve FieldReader::Curve(const char* key, const AnimationCurve& def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (!v.is_array() || v.empty()) Fail(key, "expected a list of keys [time, value] or [time, value, in, out]");
    AnimationCurve c;
    for (const auto& k : v) {
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                  std::all_of(k.begin(), k.end(), [](const nlohmann::json& x) { return x.is_number(); });
        if (!ok) Fail(key, "expected a list of keys [time, value] or [time, value, in, out]");
        AnimationCurve::Key key2{k[0].get<float>(), k[1].get<float>()};
        if (k.size() == 4) { key2.inTangent = k[2].get<float>(); key2.outTangent = k[3].get<float>(); }
        c.keys.push_back(key2);
    }
    // Files may list keys in any order. Keys with the same time end up in no guaranteed order,
    // since std::sort is not stable.
    std::sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return c;
}

// A missing key gives nullptr, while a name that cannot be loaded throws. The library owns the
// result, so the pointer lasts only as long as the library keeps that template.
const Template* FieldReader::TemplateRef(const char* key) const {
    if (!Has(key)) return nullptr;
    std::string name = String(key, "");
    if (!library_) Fail(key, "no template library to find '" + name + "' in");
    try {
        return &library_->Get(name);
    } catch (const DataError& e) {
        // The inner message is wrapped with this reader's place, so a failure several references
        // down reads as a chain from the outer file to the inner one.
        Fail(key, std::string("template '") + name + "' cannot be used: " + e.what());
    }
}

// Accepts a name or its index in the list: with names a, b, c, the number 1 gives "b" and 3 fails.
// The default is returned unchecked.
std::string FieldReader::Enum(const char* key, const std::vector<std::string>& names, const std::string& def) const {
    if (!Has(key)) return def;
    const auto& v = fields_[key];
    if (v.is_number_integer()) {
        int i = v.get<int>();
        if (i >= 0 && i < static_cast<int>(names.size())) return names[i];
    } else if (v.is_string() && std::find(names.begin(), names.end(), v.get<std::string>()) != names.end()) {
        return v.get<std::string>();
    }
    std::string all;
    for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
    Fail(key, "expected one of " + all);
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    // Runs the registration once, on the first call. The registry is passed in because calling
    // Global() from within it would re-enter this static's own initialisation, which is undefined.
    static bool engineParts = (RegisterEngineComponents(registry), true);
    (void)engineParts;
    return registry;
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : it->second();
}

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterPresentationComponents(registry);
}

namespace {

// Fills out from j and recurses into the children. The path holds the names of the parents, is
// empty for the root, and serves only the error messages.
void ParseNode(const nlohmann::json& j, const std::string& source, const std::string& path, TemplateLibrary* library,
               TemplateNode& out) {
    if (!j.is_object()) throw DataError(source + ": " + path + ": expected an object");
    auto text = [&](const char* key, const std::string& def) -> std::string {
        if (!j.contains(key)) return def;
        if (!j[key].is_string()) throw DataError(source + ": " + path + ": field '" + key + "': expected a text");
        return j[key].get<std::string>();
    };
    out.name = text("name", "Object");
    // The name is read before the FieldReader is made because it is part of the place reported: a
    // child "Wheel" of the root "Car" is reported as "Car/Wheel".
    std::string here = path.empty() ? out.name : path + "/" + out.name;
    FieldReader node(j, source + ": " + here, library);
    out.tag = text("tag", "");
    out.layer = text("layer", "");
    out.active = node.Bool("active", true);
    out.position = node.Vector("position", {});
    out.rotation = node.Float("rotation", 0.0f);
    out.scale = node.Vector("scale", {1.0f, 1.0f});
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw DataError(source + ": " + here + ": 'components' must be a list");
        for (const auto& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw DataError(source + ": " + here + ": every component needs a \"type\"");
            std::string type = c["type"].get<std::string>();
            auto probe = ComponentRegistry::Global().Create(type);
            if (!probe) throw DataError(source + ": " + here + ": unknown component type '" + type + "'");
            // Reading the fields once now refuses a mistyped one before anything is built.
            probe->Load(FieldReader(c, source + ": " + here + "/" + type, library));
            // The probe is dropped after its check. The node keeps the type and its own copy of
            // the whole entry, "type" included, so the parsed document need not outlive the
            // template.
            out.components.emplace_back(type, c);
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw DataError(source + ": " + here + ": 'children' must be a list");
        for (const auto& ch : j["children"]) {
            // The child is added first and filled in place. The reference stays valid because the
            // recursion grows only the child's own list, not this one.
            out.children.emplace_back();
            ParseNode(ch, source, here, library, out.children.back());
        }
    }
}

}  // namespace

Template Template::FromJson(const nlohmann::json& j, const std::string& source, TemplateLibrary* library) {
    Template t;
    t.source_ = source;
    ParseNode(j, source, "", library, t.root_);
    return t;
}

std::string ReadDataFile(const std::string& path, std::size_t maxBytes) {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report failure instead of throwing, so a bad path
    // ends in a DataError below rather than a filesystem_error.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Checked before opening: a pipe blocks on open and a device may never end.
    if (fs::is_directory(status)) throw DataError(path + ": is a folder, not a file");
    if (!fs::exists(status)) throw DataError(path + ": cannot be read (missing or not accessible)");
    if (!fs::is_regular_file(status)) throw DataError(path + ": is not a plain file (a device or a pipe)");
    const auto size = fs::file_size(path, ec);
    if (!ec && size > maxBytes)
        throw DataError(path + ": is " + std::to_string(size) + " bytes, more than the limit of " +
                        std::to_string(maxBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read (missing or not accessible)");
    // Read in pieces of about the size the file says it has, so a small file costs a small buffer; a file
    // that grows while read still stops at the limit.
    std::string text;
    // One byte more than the stated size lets the first read run into the end of the file: for 3
    // bytes it asks for 4, gets 3, and the stream's end stops the loop. Without a known size it
    // starts at 64 KiB.
    std::size_t piece = ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1;
    while (in && text.size() <= maxBytes) {
        // Asks for at most one byte past the limit. That extra byte is how a file that is too
        // large is told from one that exactly fits.
        const std::size_t at = text.size(), want = std::min(piece, maxBytes + 1 - at);
        text.resize(at + want);
        in.read(text.data() + at, static_cast<std::streamsize>(want));
        text.resize(at + static_cast<std::size_t>(in.gcount()));
        // Later pieces are as large as the text so far, so a growing file is read in few steps.
        piece = std::max(piece, text.size());
    }
    if (text.size() > maxBytes) throw DataError(path + ": is more than the limit of " + std::to_string(maxBytes) + " bytes");
    return text;
}

namespace {

// Whether any value, key or bracket of the text lies inside more than maxDepth open brackets: the depth the
// parser's callback would be told for it. Strings are skipped, escapes included.
bool NestedDeeperThan(const std::string& text, int maxDepth) {
    int open = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '{': case '[':
                // Compares the depth outside the bracket, then counts it. With maxDepth 1, "[[]]"
                // passes, as the inner bracket lies inside one, but "[[1]]" does not, as the 1
                // lies inside two.
                if (open++ > maxDepth) return true;
                break;
            case '}': case ']': --open; break;
            case ' ': case '\t': case '\n': case '\r': case ',': case ':': break;
            // The opening quote falls through so that a string is measured as a value or key at
            // its depth; its contents are then skipped.
            case '"': inString = true; [[fallthrough]];
            default:
                if (open > maxDepth) return true;
        }
    }
    return false;
}

}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& where, int maxDepth) {
    // The parser without a callback is the fast one; a text whose brackets go too deep (or do not match) is
    // parsed with the callback that stops at the limit, as it always was, so its error stays the same.
    if (!NestedDeeperThan(text, maxDepth)) {
        try {
            return nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            throw DataError(where + ": not valid JSON: " + e.what());
        }
    }
    bool tooDeep = false;
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Once set, the flag refuses all that follows, so no deep tree is built. The parser still
        // reads on, so a text both too deep and malformed is reported as not valid JSON.
        if (depth > maxDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(where + ": not valid JSON: " + e.what());
    }
    if (tooDeep) throw DataError(where + ": nested more than " + std::to_string(maxDepth) + " deep");
    return j;
}

namespace {

// Parsed files by path, with the bytes they were parsed from. Bounded: past the limit it starts again empty.
struct ParsedFiles {
    struct File {
        std::string text;
        std::shared_ptr<const nlohmann::json> value;
    };
    static constexpr std::size_t kMaxBytes = 32u << 20;
    // Guards files and bytes. bytes must stay the sum of the text sizes in files, or the limit
    // stops meaning anything.
    std::mutex mutex;
    std::unordered_map<std::string, File> files;
    std::size_t bytes = 0;
};

// Kept for the life of the process and never taken apart: at its exit that is work for nothing.
ParsedFiles& Parsed() {
    static ParsedFiles& parsed = *new ParsedFiles;
    return parsed;
}

}  // namespace

std::shared_ptr<const nlohmann::json> ReadJsonShared(const std::string& path) {
    std::string text = ReadDataFile(path);
    ParsedFiles& parsed = Parsed();
    {
        std::lock_guard<std::mutex> lock(parsed.mutex);
        auto it = parsed.files.find(path);
        // The lock ends with this block so that parsing does not hold up other threads. Two
        // threads may then parse the same file; the later one replaces the entry and both results
        // stay valid.
        if (it != parsed.files.end() && it->second.text == text) return it->second.value;
    }
    auto value = std::make_shared<const nlohmann::json>(ParseJsonText(text, path));
    std::lock_guard<std::mutex> lock(parsed.mutex);
    // Text about to be replaced is still counted here, so the cache may be emptied slightly early.
    // Values already handed out survive the clearing through their shared pointers.
    if (parsed.bytes + text.size() > ParsedFiles::kMaxBytes) {
        parsed.files.clear();
        parsed.bytes = 0;
    }
    ParsedFiles::File& file = parsed.files[path];
    // Must come before the assignment, while file.text is still the old text and text has not been
    // moved from. With 100 bytes held, replacing 30 by 50 gives 120; a new entry starts empty and
    // subtracts 0.
    parsed.bytes = parsed.bytes - file.text.size() + text.size();
    file = {std::move(text), value};
    return value;
}

// Returns a copy the caller may change without touching the cached value.
nlohmann::json ReadJsonFile(const std::string& path) { return *ReadJsonShared(path); }

const Template& TemplateLibrary::Get(const std::string& name) {
    if (auto* t = Find(name)) return *t;
    // loading_ lists the loads under way. If A names B and B names A, the second Get for A finds
    // it here and throws, where it would otherwise recurse without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        throw DataError("template '" + name + "' refers to itself through its fields");
    std::string path = dir_.empty() ? name + ".json" : dir_ + "/" + name + ".json";
    loading_.push_back(name);
    try {
        Template t = Template::FromJson(*ReadJsonShared(path), path, this);
        loading_.pop_back();
        Add(name, std::move(t));
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    return *loaded_.at(name);
}

const Template* TemplateLibrary::TryGet(const std::string& name) {
    if (auto* t = Find(name)) return t;
    // Checked after Find, so a template added later under a failed name is still returned. Get
    // ignores this list and tries the file again.
    if (std::find(failed_.begin(), failed_.end(), name) != failed_.end()) return nullptr;
    try {
        // Only DataError is turned into nullptr; other exceptions pass through to the caller.
        return &Get(name);
    } catch (const DataError& e) {
        failed_.push_back(name);
        log::Error(e.what());
        return nullptr;
    }
}

const Template* TemplateLibrary::Find(const std::string& name) const {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second.get();
}

void TemplateLibrary::Add(const std::string& name, Template t) {
    // Replacing a name destroys the earlier template, so pointers and references to it from Get or
    // Find end here. Data stored through Kept does not come along, as KeptData has no move and its
    // copy starts empty.
    loaded_[name] = std::make_unique<Template>(std::move(t));
}

}  // namespace eng
