/*
 * Turns the player record into JSON text and back, and looks up entries in its number-to-number
 * maps. ToJson drives a Writer that appends to one string and tracks where commas go. FromJson
 * parses the text and lets a Reader fill a fresh record member by member: a missing or null member
 * keeps its default, and a bad one also adds a line to the problems. The result gets a record only
 * when the text is a JSON object. Both directions name the members by hand, so a new member needs
 * a line in each.
 */
#include "game/manager/PlayerData.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

using Json = nlohmann::ordered_json;

// Tries position key - 1, then scans everything, so keys with gaps or out of order are still
// found. With the keys 1, 2, 5 the key 2 is met at index 1 at once, while 5 is found by the scan.
const IdMap::Entry* IdMap::Find(int key) const {
    // Keys are nearly always 1..N in order: look where the key belongs first.
    if (key >= 1 && key <= Count() && entries_[static_cast<std::size_t>(key - 1)].first == key)
        return &entries_[static_cast<std::size_t>(key - 1)];
    for (const auto& e : entries_)
        if (e.first == key) return &e;
    return nullptr;
}

// An empty result means there is no entry, which keeps it apart from a stored 0.
std::optional<int> IdMap::Get(int key) const {
    const Entry* e = Find(key);
    return e ? std::optional<int>(e->second) : std::nullopt;
}

// Overwrites a known key in place and appends a new one, so entries keep the order in which their
// keys first came and Set adds no key twice.
void IdMap::Set(int key, int value) {
    if (Entry* e = Find(key)) {
        e->second = value;
        return;
    }
    entries_.emplace_back(key, value);
}

// Gives the address of the optional rather than of the map, so a caller can tell an absent map
// from an empty one and can create it. Null for BONUS.
std::optional<IdMap>* PlayerData::MapOf(ETypeLevel type) {
    switch (type) {
        case ETypeLevel::NORMAL: return &dataLVs;
        case ETypeLevel::NIGHTMARE: return &dataLVNightmare;
        case ETypeLevel::BEEQUEEN: return &dataLVQueen;
        case ETypeLevel::LION: return &dataLVLion;
        case ETypeLevel::BONUS: break;
    }
    return nullptr;
}

const std::optional<IdMap>* PlayerData::MapOf(ETypeLevel type) const {
    // The other overload only takes an address and changes nothing, and the result is const again
    // on return.
    return const_cast<PlayerData*>(this)->MapOf(type);
}

namespace {

// ---- writing: straight into one string; every save writes the whole record, so this is kept cheap

class Writer {
public:
    std::string out;

    // The name goes out unescaped, so it must hold no quotes, backslashes or control characters.
    void Key(const char* name) {
        Comma();
        out += '"';
        out += name;
        out.append("\":", 2);
        first_ = true;  // the value follows without a comma
    }
    void Int(long long v) {
        Comma();
        // Enough for any 64-bit number: the longest, -9223372036854775808, takes 20 characters.
        char buf[24];
        out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    }
    void Bool(bool v) {
        Comma();
        if (v) out.append("true", 4);
        else out.append("false", 5);
    }
    void Null() {
        Comma();
        out += "null";
    }
    // Date-time texts only: digits and -:.+TZ, nothing to escape.
    void Text(const std::string& v) {
        Comma();
        out += '"';
        out += v;
        out += '"';
    }
    void Open(char bracket) {
        Comma();
        out += bracket;
        first_ = true;
    }
    // One flag serves all depths, because a closed object or list is itself an item of the one
    // around it. In {"a":[1],"b":2} the closing bracket clears the flag, so the key b gets its
    // comma.
    void Close(char bracket) {
        out += bracket;
        first_ = false;
    }
    template <class V>
    void Member(const char* name, const V& v) {
        Key(name);
        Value(v);
    }

    void Value(int v) { Int(v); }
    void Value(bool v) { Bool(v); }
    void Value(ETypeLevel v) { Int(static_cast<int>(v)); }
    void Value(ETypeSkin v) { Int(static_cast<int>(v)); }
    void Value(const DateTime& v) { Text(v.ToString()); }
    // An absent map becomes null and an empty one {}, so the two stay apart in the text.
    void Value(const std::optional<IdMap>& map) {
        if (!map) return Null();
        Open('{');
        // One entry is formatted on the stack and appended at once: the maps are most of the text.
        constexpr int kIntChars = 11;  // -2147483648
        // An entry needs at most 26 of these 30 characters: two numbers of up to 11, two quotes, a
        // colon and a comma.
        char buf[2 * kIntChars + 8];
        for (const auto& [k, v] : map->entries()) {
            char* p = buf;
            // Does the work of Comma() inside the buffer, so the comma travels with its entry. The
            // pair 3 and 2 after another entry is appended as ,"3":2 in one go.
            if (!first_) *p++ = ',';
            first_ = false;
            *p++ = '"';
            p = std::to_chars(p, p + kIntChars, k).ptr;
            *p++ = '"';
            *p++ = ':';
            p = std::to_chars(p, p + kIntChars, v).ptr;
            out.append(buf, static_cast<std::size_t>(p - buf));
        }
        Close('}');
    }
    void Value(const std::optional<std::vector<DataSkin>>& skins) {
        if (!skins) return Null();
        Open('[');
        for (const auto& s : *skins) {
            Open('{');
            Member("id", s.id);
            Member("isUnlock", s.isUnlock);
            Member("currentProgress", s.currentProgress);
            Close('}');
        }
        Close(']');
    }
    void Value(const TryNewSkin& t) {
        Open('{');
        Member("isActive", t.isActive);
        Member("typeSkin", t.typeSkin);
        Member("idSkin", t.idSkin);
        Close('}');
    }
    void Value(const NoAdsPartTime& n) {
        Open('{');
        Member("isActive", n.isActive);
        Member("watchCounts", n.watchCounts);
        Member("timeStart", n.timeStart);
        Member("timeEnd", n.timeEnd);
        Member("timeRemain", n.timeRemain);
        Close('}');
    }

private:
    void Comma() {
        if (!first_) out += ',';
        first_ = false;
    }
    bool first_ = true;
};

// ---- reading: each member read on its own, so one bad member costs only that member

class Reader {
public:
    // Keeps references to the object, the clock and the problem list, so all three must outlive
    // the reader. The prefix is the path put before member names in messages.
    Reader(const Json& object, const eng::Clock& zone, std::vector<std::string>& problems, std::string prefix = "")
        : obj_(object), zone_(zone), problems_(problems), prefix_(std::move(prefix)) {}

    void Int(const char* name, int& out) {
        if (const Json* v = Member(name)) ReadInt(*v, out, prefix_ + name);
    }
    void Bool(const char* name, bool& out) {
        if (const Json* v = Member(name)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Problem(prefix_ + name, "is not true or false");
        }
    }
    template <class E>
    void Enum(const char* name, E& out, int lo, int hi) {
        // Read into a plain int first, so out changes only after the range test. With the range 0
        // to 4, a 7 adds a problem and leaves out as it was.
        int raw = static_cast<int>(out);
        if (const Json* v = Member(name); v && ReadInt(*v, raw, prefix_ + name)) {
            if (raw < lo || raw > hi) Problem(prefix_ + name, "is not one of its values");
            else out = static_cast<E>(raw);
        }
    }
    void Time(const char* name, DateTime& out) {
        const Json* v = Member(name);
        if (!v) return;
        // A value that is not a string is treated like a text that fails to parse: one problem,
        // and out stays unchanged.
        std::optional<DateTime> t = v->is_string() ? DateTime::Parse(v->get_ref<const std::string&>()) : std::nullopt;
        if (!t) return Problem(prefix_ + name, "is not an ISO 8601 date-time");
        // An offset names an instant, which the game keeps as local time; Z and zone-less texts stay as written.
        out = t->kind == DateTimeKind::Local ? DateTimeHelper::ToLocalTime(*t, zone_) : *t;
    }
    void Map(const char* name, std::optional<IdMap>& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_object()) return Problem(prefix_ + name, "is not an object");
        // Filled on the side and moved into out only after the last entry, so one bad key or value
        // leaves the old map whole instead of half replaced.
        IdMap map;
        for (const auto& [key, value] : v->items()) {
            int k = 0, val = 0;
            // The number must use up the whole key: "12a" stops early, an empty key has no digits
            // and "3000000000" does not fit an int. All three are refused.
            auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
            if (ec != std::errc() || ptr != key.data() + key.size() || key.empty())
                return Problem(prefix_ + name, "has the key '" + key + "', which is not a whole number");
            if (!ReadInt(value, val, prefix_ + name + "." + key)) return;
            // Different texts can name the same number, such as "7" and "07"; the later one wins.
            map.Set(k, val);
        }
        out = std::move(map);
    }
    void Skins(const char* name, std::optional<std::vector<DataSkin>>& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_array()) return Problem(prefix_ + name, "is not a list");
        // Built aside like the map: an element that is neither null nor an object gives up the
        // whole list, and out keeps what it had.
        std::vector<DataSkin> skins;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const Json& e = (*v)[i];
            const std::string at = prefix_ + name + "[" + std::to_string(i) + "]";
            // A null element is dropped without a problem. Later skins move up a place, while
            // messages still count positions in the text.
            if (e.is_null()) continue;
            if (!e.is_object()) return Problem(at, "is not an object");
            DataSkin s;
            // The inner reader reports under a path such as dataSkins[2].id. A bad field keeps its
            // default, and the skin is still added.
            Reader r(e, zone_, problems_, at + ".");
            r.Int("id", s.id);
            r.Bool("isUnlock", s.isUnlock);
            r.Int("currentProgress", s.currentProgress);
            skins.push_back(s);
        }
        out = std::move(skins);
    }
    void Try(const char* name, TryNewSkin& out) {
        Nested(name, [&](Reader& r) {
            r.Bool("isActive", out.isActive);
            r.Enum("typeSkin", out.typeSkin, 0, 1);
            r.Int("idSkin", out.idSkin);
        });
    }
    void NoAds(const char* name, NoAdsPartTime& out) {
        Nested(name, [&](Reader& r) {
            r.Bool("isActive", out.isActive);
            r.Int("watchCounts", out.watchCounts);
            r.Time("timeStart", out.timeStart);
            r.Time("timeEnd", out.timeEnd);
            r.Int("timeRemain", out.timeRemain);
        });
    }

private:
    // The member's value; nothing when it is missing or null.
    const Json* Member(const char* name) const {
        auto it = obj_.find(name);
        return it == obj_.end() || it->is_null() ? nullptr : &*it;
    }
    // Runs fill with a second reader on the inner object, whose longer prefix makes messages name
    // members like tryNewSkin.idSkin. The fields go straight into the caller's struct, so a bad
    // one does not undo its neighbours.
    template <class Fn>
    void Nested(const char* name, Fn fill) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_object()) return Problem(prefix_ + name, "is not an object");
        Reader r(*v, zone_, problems_, prefix_ + name + ".");
        fill(r);
    }
    bool ReadInt(const Json& v, int& out, const std::string& what) {
        constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // The parser stores numbers without a minus sign as unsigned and negative ones as signed,
        // so each kind is compared in its own type. 3000000000 fails here and, being unsigned, is
        // kept out of the second test as well. A fraction form such as 2.0 is neither kind and is
        // refused.
        if (v.is_number_unsigned() && v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)) {
            out = static_cast<int>(v.get<unsigned long long>());
            return true;
        }
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= lo && v.get<long long>() <= hi) {
            out = static_cast<int>(v.get<long long>());
            return true;
        }
        Problem(what, "is not a 32-bit whole number");
        return false;
    }
    // Returns nothing, which lets the void readers report and leave in a single return statement.
    void Problem(const std::string& what, const std::string& why) { problems_.push_back(what + " " + why); }

    const Json& obj_;
    const eng::Clock& zone_;
    std::vector<std::string>& problems_;
    std::string prefix_;
};

}  // namespace

std::string PlayerData::ToJson() const {
    Writer w;
    // Reserved up front so the string rarely has to grow while the members are appended; a longer
    // record still fits after a reallocation.
    w.out.reserve(16384);
    w.Open('{');
    // The order of these calls is the order in the text. Reading goes by name and does not depend
    // on it.
    w.Member("coinCounts", coinCounts);
    w.Member("currentSkin", currentSkin);
    w.Member("currentSkinLine", currentSkinLine);
    w.Member("typeLevelCurrent", typeLevelCurrent);
    w.Member("currentLV", currentLV);
    w.Member("currentLVNM", currentLVNM);
    w.Member("currentLVQueen", currentLVQueen);
    w.Member("currentLVLion", currentLVLion);
    w.Member("coutdownUnlockLvNmByAds", coutdownUnlockLvNmByAds);
    w.Member("coutdownShowSelectLVNM", coutdownShowSelectLVNM);
    w.Member("rated", rated);
    w.Member("soundOn", soundOn);
    w.Member("musicOn", musicOn);
    w.Member("unlockModeBeeQueen", unlockModeBeeQueen);
    w.Member("unlockModeLion", unlockModeLion);
    w.Member("firstTimeLoggin", firstTimeLoggin);
    w.Member("lvCompleteCounts", lvCompleteCounts);
    w.Member("indexRewardToday", indexRewardToday);
    w.Member("dataLVs", dataLVs);
    w.Member("dataLVNightmare", dataLVNightmare);
    w.Member("dataLVQueen", dataLVQueen);
    w.Member("dataLVLion", dataLVLion);
    w.Member("dataSkins", dataSkins);
    w.Member("dataSkinLine", dataSkinLine);
    w.Member("dayLoggin", dayLoggin);
    w.Member("sessionCount", sessionCount);
    w.Member("dataLoginReward", dataLoginReward);
    w.Member("noAdsPartTime", noAdsPartTime);
    w.Member("lastTimeLogin", lastTimeLogin);
    w.Member("acceptPrivacyPolicy", acceptPrivacyPolicy);
    w.Member("completeAllLV", completeAllLV);
    w.Member("tryNewSkin", tryNewSkin);
    w.Member("nextSkinReward", nextSkinReward);
    w.Close('}');
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // text would be copied.
    return std::move(w.out);
}

PlayerDataRead PlayerData::FromJson(const std::string& text, const eng::Clock& zone) {
    PlayerDataRead result;
    // The last argument turns parse exceptions off; broken text gives a discarded value, tested
    // next.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        result.problems.push_back("the text is not JSON");
        return result;
    }
    // Texts such as [] or 5 are valid JSON but have no named members, so they end here before a
    // record is set.
    if (!j.is_object()) {
        result.problems.push_back("the text is not a JSON object");
        return result;
    }
    PlayerData d;
    Reader r(j, zone, result.problems);
    r.Int("coinCounts", d.coinCounts);
    r.Int("currentSkin", d.currentSkin);
    r.Int("currentSkinLine", d.currentSkinLine);
    r.Enum("typeLevelCurrent", d.typeLevelCurrent, 0, 4);
    r.Int("currentLV", d.currentLV);
    r.Int("currentLVNM", d.currentLVNM);
    r.Int("currentLVQueen", d.currentLVQueen);
    r.Int("currentLVLion", d.currentLVLion);
    r.Int("coutdownUnlockLvNmByAds", d.coutdownUnlockLvNmByAds);
    r.Int("coutdownShowSelectLVNM", d.coutdownShowSelectLVNM);
    r.Bool("rated", d.rated);
    r.Bool("soundOn", d.soundOn);
    r.Bool("musicOn", d.musicOn);
    r.Bool("unlockModeBeeQueen", d.unlockModeBeeQueen);
    r.Bool("unlockModeLion", d.unlockModeLion);
    r.Bool("firstTimeLoggin", d.firstTimeLoggin);
    r.Int("lvCompleteCounts", d.lvCompleteCounts);
    r.Int("indexRewardToday", d.indexRewardToday);
    r.Map("dataLVs", d.dataLVs);
    r.Map("dataLVNightmare", d.dataLVNightmare);
    r.Map("dataLVQueen", d.dataLVQueen);
    r.Map("dataLVLion", d.dataLVLion);
    r.Skins("dataSkins", d.dataSkins);
    r.Skins("dataSkinLine", d.dataSkinLine);
    r.Int("dayLoggin", d.dayLoggin);
    r.Int("sessionCount", d.sessionCount);
    r.Map("dataLoginReward", d.dataLoginReward);
    r.NoAds("noAdsPartTime", d.noAdsPartTime);
    r.Time("lastTimeLogin", d.lastTimeLogin);
    r.Bool("acceptPrivacyPolicy", d.acceptPrivacyPolicy);
    r.Bool("completeAllLV", d.completeAllLV);
    r.Try("tryNewSkin", d.tryNewSkin);
    r.Try("nextSkinReward", d.nextSkinReward);
    // Set even when single members were refused: the caller gets the record together with the list
    // of problems.
    result.record = std::move(d);
    return result;
}

}  // namespace game
