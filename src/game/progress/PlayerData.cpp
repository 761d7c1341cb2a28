/*
 * Turns the player's record into JSON text, reads it back and brings values that are out of range
 * into it. Writing sends each field through Writer into one string and can copy the level and skin
 * lists from an earlier text when they are unchanged. Reading first builds a JSON tree with
 * LinearJson, then Reader moves its members into a default record and collects the problems.
 * FromJson does not clamp ranges; that is Mend's work, a separate call. The member names in
 * WriteJson and FromJson must agree, or a saved value comes back as its default.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/progress/Modes.h"

namespace game {

using Json = nlohmann::ordered_json;

const IdMap::Entry* IdMap::Find(int key) const {
    // Keys are nearly always 1..N in order: look where the key belongs first.
    if (key >= 1 && key <= Count() && entries_[static_cast<std::size_t>(key - 1)].first == key)
        return &entries_[static_cast<std::size_t>(key - 1)];
    // Reached by keys that don't stand at position key - 1. After setting 5 and then 1, neither is
    // in its place, so both are found here.
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::optional<int> IdMap::Get(int key) const {
    const Entry* e = Find(key);
    return e ? std::optional<int>(e->second) : std::nullopt;
}

void IdMap::Set(int key, int value) {
    // Overwriting keeps the entry where it is, so entries stay in the order they were first added
    // and the positions held by the index remain right.
    if (Entry* e = Find(key)) {
        e->second = value;
        return;
    }
    // Only a key out of its place needs the index: a map of keys 1..N in order copies without one.
    if (static_cast<long long>(key) - 1 != static_cast<long long>(entries_.size())) index_.emplace(key, entries_.size());
    // The index must take size() before this append, while it is still the position of the new
    // entry. The comparison is done in long long because key - 1 would overflow for the smallest
    // int.
    entries_.emplace_back(key, value);
}

// The pointer leads into this record, so writing through it changes the field itself: for LION
// that is currentLVLion. It is nullptr for a mode without a row.
int* PlayerData::CurrentLevelOf(ETypeLevel type) {
    const ModeRow* row = ModeOf(type);
    return row ? &(this->*row->current) : nullptr;
}

// Casting const away is allowed here because the other overload only works out an address and
// writes nothing.
const int* PlayerData::CurrentLevelOf(ETypeLevel type) const { return const_cast<PlayerData*>(this)->CurrentLevelOf(type); }

// Two kinds of absence have to be told apart: nullptr means the mode has no row, while an empty
// optional behind a valid pointer means this record holds no map for it.
std::optional<IdMap>* PlayerData::MapOf(ETypeLevel type) {
    const ModeRow* row = ModeOf(type);
    return row ? &(this->*row->levels) : nullptr;
}

const std::optional<IdMap>* PlayerData::MapOf(ETypeLevel type) const {
    return const_cast<PlayerData*>(this)->MapOf(type);
}

// Every kind but CHARACTER selects the line list at first, so the test of the kind below is what
// makes other values give nullptr. With a repeated id the first entry wins. The pointer leads into
// the record's own vector and is lost when that list grows or is replaced.
const DataSkin* FindSkin(const PlayerData& d, int id, ETypeSkin kind) {
    const auto& list = kind == ETypeSkin::CHARACTER ? d.dataSkins : d.dataSkinLine;
    if (list && (kind == ETypeSkin::CHARACTER || kind == ETypeSkin::LINE))
        for (const DataSkin& s : *list)
            if (s.id == id) return &s;
    return nullptr;
}

// Looks only at levels present in the maps: -1 (not open) and 0 (open, no star) both give false.
// An absent or empty map has nothing to object to, so a record without maps gives true.
bool AllLevelsWon(const PlayerData& d) {
    for (const ModeRow& mode : Modes())
        if (const std::optional<IdMap>& map = d.*mode.levels)
            for (const auto& e : map->entries())
                if (e.second < 1) return false;
    return true;
}

namespace {

// ---- writing: straight into one string; every save writes the whole record, so this is kept cheap

// Writes a whole number: the record's numbers are nearly all below 100 (level keys, stars, counts).
char* PutInt(char* p, int v) {
    unsigned u = static_cast<unsigned>(v);
    if (v < 0) {
        *p++ = '-';
        // Negating as unsigned also works for -2147483648, whose positive value doesn't fit an
        // int: 0 - 2147483648 wraps to 2147483648.
        u = 0u - u;
    }
    if (u < 10) {
        *p++ = static_cast<char>('0' + u);
        return p;
    }
    // Two digits are written directly: 47 gives '4' from 47 / 10 and '7' from 47 % 10.
    if (u < 100) {
        *p++ = static_cast<char>('0' + u / 10);
        *p++ = static_cast<char>('0' + u % 10);
        return p;
    }
    // Ten characters hold the largest 32-bit unsigned number, so the conversion can't run out of
    // room. With the sign that makes the 11 of kIntChars.
    return std::to_chars(p, p + 10, u).ptr;
}

// Characters a value can take at most: a whole number (-2147483648), a date-time text in quotes.
constexpr std::size_t kIntChars = 11;
// Key() reserves this much for the value after it, so it must not fall below the longest scalar,
// be it a number, false or a quoted date.
constexpr std::size_t kValueChars = DateTime::kMaxTextChars + 2;

// Writes into a string whose room is kept from one record to the next: a save every second allocates nothing.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {
        // Clearing drops the old text, and Grow then stretches the string over its whole capacity.
        // p_ is still null at this point, so Used() gives 0 and writing starts at the front.
        out_.clear();
        Grow(std::max<std::size_t>(out_.capacity(), 16384));  // most records fit at once
    }
    // Until this runs, the string's length is the room made and not the text written, so it has to
    // be the last call.
    void Finish() { out_.resize(Used()); }

    void Key(const char* name) {
        const std::size_t n = std::strlen(name);
        // The 4 are the comma, two quotes and the colon. Reserving the value here as well is what
        // lets Int, Bool and Null skip Need().
        Need(n + 4 + kValueChars);  // the value that follows writes without asking
        Comma();
        *p_++ = '"';
        Put(name, n);
        *p_++ = '"';
        *p_++ = ':';
        first_ = true;  // the value follows without a comma
    }
    void Int(int v) {
        Comma();
        p_ = PutInt(p_, v);
    }
    void Bool(bool v) {
        Comma();
        if (v) Put("true", 4);
        else Put("false", 5);
    }
    void Null() {
        Comma();
        Put("null", 4);
    }
    // Clearing the need for a comma here, and Close() setting it again, places commas at each
    // depth: an inner object starts without one and the member after it gets one.
    void Open(char bracket) {
        Need(2);
        Comma();
        *p_++ = bracket;
        first_ = true;
    }
    void Close(char bracket) {
        Need(1);
        *p_++ = bracket;
        first_ = false;
    }
    // Members written before, copied as they are (they follow a member, so they start with their comma).
    void Copy(const std::string& from, std::size_t begin, std::size_t end) {
        // The source must be a different string from the one being written, whose old text the
        // constructor has already dropped.
        Need(end - begin);
        Put(from.data() + begin, end - begin);
        first_ = false;
    }
    std::size_t Used() const { return p_ ? static_cast<std::size_t>(p_ - out_.data()) : 0; }
    template <class V>
    void Member(const char* name, const V& v) {
        // The overload of Value is picked by the field's type, so a new kind of field needs its
        // own overload, and one that can outgrow kValueChars must call Need() itself.
        Key(name);
        Value(v);
    }

    // This overload and the other scalar ones make no room of their own, so they may only follow
    // Key().
    void Value(int v) { Int(v); }
    void Value(bool v) { Bool(v); }
    void Value(ETypeLevel v) { Int(static_cast<int>(v)); }
    void Value(ETypeSkin v) { Int(static_cast<int>(v)); }
    // Date-time texts only hold digits and -:.+TZ, nothing to escape.
    void Value(const DateTime& v) {
        Comma();
        *p_++ = '"';
        p_ += v.WriteText(p_);
        *p_++ = '"';
    }
    // The maps and skin lists are most of the text: room for a whole one is made at once.
    void Value(const std::optional<IdMap>& map) {
        // An absent map is written as null, which Reader takes as missing, so it is absent again
        // after a round trip if that is the default. An empty map is written as {} and stays a
        // map.
        if (!map) return Null();
        Open('{');
        const auto& entries = map->entries();
        // Each entry needs at most two numbers plus a comma, two quotes and a colon, 26
        // characters; the 1 is the closing brace. Two entries reserve 2 * 26 + 1 = 53.
        Need(entries.size() * (2 * kIntChars + 4) + 1);
        char* p = p_;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            *p = ',';
            // The comma is stored every time but stepped over only from the second entry on; the
            // first entry's quote overwrites it. Keys 1 and 2 with 3 and 0 stars give
            // {"1":3,"2":0}.
            p += i > 0;  // the first entry follows the brace
            *p++ = '"';
            p = PutInt(p, entries[i].first);
            *p++ = '"';
            *p++ = ':';
            p = PutInt(p, entries[i].second);
        }
        // The loop works on a local pointer, so nothing inside it may call Need(), which could
        // move the buffer. The pointer must be handed back before Close() writes.
        p_ = p;
        Close('}');
    }
    void Value(const std::optional<std::vector<DataSkin>>& skins) {
        if (!skins) return Null();
        Open('[');
        static constexpr char kId[] = "{\"id\":", kUnlock[] = ",\"isUnlock\":", kProgress[] = ",\"currentProgress\":";
        // The 5 is the longer of true and false, the 2 are comma and closing brace, and the last 1
        // is the bracket. Each sizeof also counts a terminating zero, which leaves a little spare
        // room.
        Need(skins->size() * (sizeof kId + sizeof kUnlock + sizeof kProgress + 2 * kIntChars + 5 + 2) + 1);
        for (const auto& s : *skins) {
            if (!first_) *p_++ = ',';
            first_ = false;
            Put(kId, sizeof kId - 1);
            p_ = PutInt(p_, s.id);
            Put(kUnlock, sizeof kUnlock - 1);
            if (s.isUnlock) Put("true", 4);
            else Put("false", 5);
            Put(kProgress, sizeof kProgress - 1);
            p_ = PutInt(p_, s.currentProgress);
            *p_++ = '}';
        }
        Close(']');
    }
    void Value(const TryNewSkin& t) {
        // Nested members go through Member(), so each key makes room for itself. The names must
        // match those Reader::Try reads.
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
    // Every write is preceded by room made for it, so the writes themselves check nothing. The room is the
    // string's own length, cut to what was written at the end.
    void Need(std::size_t n) {
        // Growing to at least double the length keeps the number of copies small. With 16384
        // characters of room, 16380 used and 50 wanted, the larger of 32768 and 16430 is taken.
        if (static_cast<std::size_t>(end_ - p_) < n) Grow(std::max(2 * out_.size(), Used() + n));
    }
    void Grow(std::size_t size) {
        // The offset is taken before resize, which may move the characters and leave p_ and end_
        // pointing at the old buffer. Both are set anew from the string afterwards.
        const std::size_t used = Used();
        out_.resize(size);
        p_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    void Put(const char* s, std::size_t n) {
        std::memcpy(p_, s, n);
        p_ += n;
    }
    void Comma() {
        if (!first_) *p_++ = ',';
        first_ = false;
    }
    std::string& out_;
    char* p_ = nullptr;
    char* end_ = nullptr;
    bool first_ = true;
};

// ---- reading: each member read on its own, so one bad member costs only that member

// Builds the JSON value of a record in one pass. The library's own ordered objects look for an equal key at
// every insertion, which makes a record of many level entries quadratic to read; members are appended here as
// they come (a repeated member is found first where it first stood). Nesting stops at a fixed depth.
class LinearJson {
public:
    static constexpr std::size_t kMaxDepth = 32;  // a record nests three deep
    explicit LinearJson(Json& root) : root_(root) {}

    // The JSON parser calls these handlers as it reads; returning true lets it go on and false
    // stops it, which makes sax_parse return false.
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& k) {
        // The key waits here until its value arrives. When that value is an object, Place() uses
        // the key before the first inner key replaces it.
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Returning false instead of throwing lets FromJson report bad text as a problem.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool tooDeep = false;

private:
    // Puts a value into the innermost open container, or makes it the root when none is open, and
    // returns where it now lives so that Open() can put it on the stack.
    Json* Place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        // The ordered object is a vector of pairs underneath. Reaching that vector directly
        // appends without the search for an equal key.
        auto& members = static_cast<Json::object_t::Container&>(top.get_ref<Json::object_t&>());
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    template <class V>
    bool Put(V&& v) {
        Place(Json(std::forward<V>(v)));
        return true;
    }
    bool Open(Json&& v) {
        // 32 containers may be open at once; the 33rd stops the parse. The flag lets FromJson tell
        // this apart from text that is not JSON.
        if (stack_.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        // Appending to a vector can move its elements, yet the pointers on the stack hold: an open
        // container is the last element of its parent, and the parent gets no further element
        // until it closes.
        stack_.push_back(Place(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    // The containers still open, outermost first; they are owned by the tree under root_.
    std::vector<Json*> stack_;
    Json::string_t key_;
};

// Reads the members of one JSON object into fields the caller already filled with defaults; a
// missing, null or bad scalar leaves its field alone. Problems go into a shared list under a full
// path such as "dataSkins[2].id", built from the prefix. It keeps references to the object, the
// clock and the list, so it must not outlive them.
class Reader {
public:
    Reader(const Json& object, const eng::Clock& zone, std::vector<std::string>& problems, std::string prefix = "")
        : obj_(object), zone_(zone), problems_(problems), prefix_(std::move(prefix)) {}

    void Int(const char* name, int& out) {
        if (const Json* v = Member(name)) ReadInt(*v, out, prefix_ + name);
    }
    void Bool(const char* name, bool& out) {
        if (const Json* v = Member(name)) {
            // Only JSON's true and false are taken; a 0 or 1 is reported and the field keeps its
            // value.
            if (v->is_boolean()) out = v->get<bool>();
            else Problem(prefix_ + name, "is not true or false");
        }
    }
    template <class E>
    void Enum(const char* name, E& out, int lo, int hi) {
        // The number is checked as an int first and cast only inside lo..hi, so the field never
        // receives a value outside the range given.
        int raw = static_cast<int>(out);
        if (const Json* v = Member(name); v && ReadInt(*v, raw, prefix_ + name)) {
            if (raw < lo || raw > hi) Problem(prefix_ + name, "is not one of its values");
            else out = static_cast<E>(raw);
        }
    }
    void Time(const char* name, DateTime& out) {
        const Json* v = Member(name);
        if (!v) return;
        // A value that is no string becomes nullopt here, so it ends in the same problem as a text
        // that can't be parsed.
        std::optional<DateTime> t = v->is_string() ? DateTime::Parse(v->get_ref<const std::string&>()) : std::nullopt;
        if (!t) return Problem(prefix_ + name, "is not an ISO 8601 date-time");
        // An offset names an instant, which the game keeps as local time; Z and zone-less texts stay as written.
        out = t->kind == DateTimeKind::Local ? DateTimeHelper::ToLocalTime(*t, zone_) : *t;
    }
    void Map(const char* name, std::optional<IdMap>& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_object()) return Problem(prefix_ + name, "is not an object");
        // The entries are gathered in a local map and handed over only at the end. One bad key or
        // value therefore drops the whole map, and the field keeps what it had.
        IdMap map;
        for (const auto& [key, value] : v->items()) {
            int k = 0, val = 0;
            auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
            // from_chars stops at the first character that doesn't belong to the number, so the
            // end is compared too: "12" passes, while "12a", " 12" and "+12" do not. A number too
            // big for an int sets ec.
            if (ec != std::errc() || ptr != key.data() + key.size() || key.empty())
                return Problem(prefix_ + name, "has the key '" + key + "', which is not a whole number");
            if (!ReadInt(value, val, prefix_ + name + "." + key)) return;
            // Different spellings can name the same key: "1" and "01" both give 1, and the later
            // value replaces the earlier.
            map.Set(k, val);
        }
        out = std::move(map);
    }
    void Skins(const char* name, std::optional<std::vector<DataSkin>>& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_array()) return Problem(prefix_ + name, "is not a list");
        std::vector<DataSkin> skins;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const Json& e = (*v)[i];
            const std::string at = prefix_ + name + "[" + std::to_string(i) + "]";
            // A null element is skipped without a problem, while another kind of non-object drops
            // the whole list. The index in messages still counts the nulls, so it is the position
            // in the text.
            if (e.is_null()) continue;
            if (!e.is_object()) return Problem(at, "is not an object");
            DataSkin s;
            // A bad member inside an entry is reported and keeps DataSkin's default, but the entry
            // itself stays in the list.
            Reader r(e, zone_, problems_, at + ".");
            r.Int("id", s.id);
            r.Bool("isUnlock", s.isUnlock);
            r.Int("currentProgress", s.currentProgress);
            skins.push_back(s);
        }
        out = std::move(skins);
    }
    void Try(const char* name, TryNewSkin& out) {
        // The fields are filled in place, so unlike in Map() a bad inner member costs only itself.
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
        // Treating null like a missing member is what lets the null written for an absent map or
        // list be read back without a problem.
        auto it = obj_.find(name);
        return it == obj_.end() || it->is_null() ? nullptr : &*it;
    }
    template <class Fn>
    void Nested(const char* name, Fn fill) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_object()) return Problem(prefix_ + name, "is not an object");
        // The inner reader shares the problem list and lengthens the prefix, so messages read like
        // "noAdsPartTime.timeEnd".
        Reader r(*v, zone_, problems_, prefix_ + name + ".");
        fill(r);
    }
    bool ReadInt(const Json& v, int& out, const std::string& what) {
        constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // The parser stores whole numbers without a minus sign as unsigned and negative ones as
        // signed, so each has its own branch. 2147483647 passes here; 2147483648 fails both tests
        // and is reported.
        if (v.is_number_unsigned() && v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)) {
            out = static_cast<int>(v.get<unsigned long long>());
            return true;
        }
        // is_number_integer() is also true for unsigned numbers, so they are ruled out first; a
        // large one read as signed could turn negative. A number such as 3.0 is a float and is
        // refused.
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= lo && v.get<long long>() <= hi) {
            out = static_cast<int>(v.get<long long>());
            return true;
        }
        Problem(what, "is not a 32-bit whole number");
        return false;
    }
    void Problem(const std::string& what, const std::string& why) { problems_.push_back(what + " " + why); }

    const Json& obj_;
    const eng::Clock& zone_;
    std::vector<std::string>& problems_;
    std::string prefix_;
};

}  // namespace

std::string PlayerData::ToJson() const {
    std::string text;
    WriteJson(text);
    return text;
}

// An empty WrittenText offers nothing to copy from, so the lists are written out in full.
void PlayerData::WriteJson(std::string& out) const { WriteJson(out, WrittenText{}); }

// Writes the record and returns where the lists lie in the text, for use as before in the next
// call. The record and text named in before must still exist and still belong together. That
// record must be a separate copy: compared with itself it would look unchanged, and old lists
// would be copied.
PlayerData::WrittenText PlayerData::WriteJson(std::string& out, const WrittenText& before) const {
    Writer w(out);
    w.Open('{');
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
    // Taken before the first list's key, so the block starts with its comma whether it is copied
    // or written afresh. That lets it be copied again after the member above.
    WrittenText written{this, &out, w.Used(), 0};
    const PlayerData* b = before.record;
    // The six lists are copied together or not at all: one changed star makes the whole block be
    // written again. Comparing them first costs less than formatting the numbers.
    if (b && before.text && b->dataLVs == dataLVs && b->dataLVNightmare == dataLVNightmare && b->dataLVQueen == dataLVQueen &&
        b->dataLVLion == dataLVLion && b->dataSkins == dataSkins && b->dataSkinLine == dataSkinLine) {
        w.Copy(*before.text, before.listsBegin, before.listsEnd);
    } else {
        w.Member("dataLVs", dataLVs);
        w.Member("dataLVNightmare", dataLVNightmare);
        w.Member("dataLVQueen", dataLVQueen);
        w.Member("dataLVLion", dataLVLion);
        w.Member("dataSkins", dataSkins);
        w.Member("dataSkinLine", dataSkinLine);
    }
    // Taken before the next key, so the comma ahead of dayLoggin stays outside the block.
    written.listsEnd = w.Used();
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
    w.Finish();
    return written;
}

// The record is left unset only when the text is not JSON, nests too deep or is not an object.
// Otherwise it is set even if there are problems, with the members that could not be read at their
// defaults, so callers should look at both parts of the result.
PlayerDataRead PlayerData::FromJson(const std::string& text, const eng::Clock& zone) {
    PlayerDataRead result;
    Json j;
    LinearJson builder(j);
    if (!Json::sax_parse(text, &builder)) {
        result.problems.push_back(builder.tooDeep ? "the text nests more than " + std::to_string(LinearJson::kMaxDepth) + " deep"
                                                  : "the text is not JSON");
        return result;
    }
    if (!j.is_object()) {
        result.problems.push_back("the text is not a JSON object");
        return result;
    }
    // Starting from a default record is what gives a member missing from the text its value.
    PlayerData d;
    Reader r(j, zone, result.problems);
    r.Int("coinCounts", d.coinCounts);
    r.Int("currentSkin", d.currentSkin);
    r.Int("currentSkinLine", d.currentSkinLine);
    // The bounds are the enum's first and last accepted numbers, so a new level type needs the
    // upper one raised.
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
    result.record = std::move(d);
    return result;
}

}  // namespace game

namespace game {

namespace {

// Keeps a value inside lo..hi, noting the change under the field's name.
void Within(const std::string& name, int& v, int lo, int hi, std::vector<std::string>& mended) {
    // The old value is kept for the note, as in "coinCounts -5 became 0". Values already in range
    // leave no note.
    const int was = v;
    v = std::clamp(v, lo, hi);
    if (v != was) mended.push_back(name + " " + std::to_string(was) + " became " + std::to_string(v));
}

void WithinMap(const std::string& name, std::optional<IdMap>& map, int lo, int hi, std::vector<std::string>& mended) {
    if (!map) return;
    int changed = 0;
    // Set() finds the key it is given and overwrites it in place, so nothing is appended while the
    // loop runs over the entries. The whole map gets one note with the count of changes.
    for (const auto& [k, v] : map->entries())
        if (v < lo || v > hi) {
            map->Set(k, std::clamp(v, lo, hi));
            ++changed;
        }
    if (changed)
        mended.push_back(name + ": " + std::to_string(changed) + " values brought into " + std::to_string(lo) + ".." +
                         std::to_string(hi));
}

void InCalendar(const std::string& name, DateTime& t, std::vector<std::string>& mended) {
    // Both bounds belong to the calendar, so tick 0 and kMaxTicks themselves are left alone.
    if (t.ticks >= 0 && t.ticks <= DateTime::kMaxTicks) return;
    t = t.InCalendar();
    mended.push_back(name + " was outside the years 1 to 9999 and became " + t.ToString());
}


}  // namespace

// Brings the record's values into their ranges in place and returns a note for each repair. An
// ad-free period shifted because the clock went back is told through clockMoved instead; with
// nullptr the shift still happens, without a note.
std::vector<std::string> PlayerData::Mend(const DateTime& now, std::vector<std::string>* clockMoved) {
    std::vector<std::string> m;
    // Zero stays where the construction default is zero (a member missing from the text); the repairs the
    // manager makes at every start (nightmare level 1, the unlock countdown from 0) are left to it.
    constexpr int kMaxInt = std::numeric_limits<int>::max(), kMinInt = std::numeric_limits<int>::min();
    Within("coinCounts", coinCounts, 0, kMaxInt, m);
    Within("currentSkin", currentSkin, 0, kMaxInt, m);
    Within("currentSkinLine", currentSkinLine, 0, kMaxInt, m);
    Within("currentLV", currentLV, 0, kMaxInt, m);
    // The bounds span the whole int range, so this line changes nothing and negative values stay.
    Within("currentLVNM", currentLVNM, kMinInt, kMaxInt, m);
    Within("currentLVQueen", currentLVQueen, 0, kMaxInt, m);
    Within("currentLVLion", currentLVLion, 0, kMaxInt, m);
    Within("coutdownUnlockLvNmByAds", coutdownUnlockLvNmByAds, kMinInt, kMaxCounter, m);
    Within("coutdownShowSelectLVNM", coutdownShowSelectLVNM, 0, kMaxCounter, m);
    Within("lvCompleteCounts", lvCompleteCounts, 0, kMaxInt, m);
    Within("indexRewardToday", indexRewardToday, 0, kLoginDays, m);
    // The same range StarsRule checks: -1 for a level not open, else 0 to 3 stars. A stored 7
    // becomes 3.
    for (const ModeRow& mode : Modes()) WithinMap(mode.levelsField, this->*mode.levels, -1, 3, m);
    WithinMap("dataLoginReward", dataLoginReward, -1, 1, m);
    for (auto* list : {&dataSkins, &dataSkinLine})
        if (*list)
            for (std::size_t i = 0; i < (*list)->size(); ++i)
                Within(std::string(list == &dataSkins ? "dataSkins[" : "dataSkinLine[") + std::to_string(i) +
                           "].currentProgress",
                       (**list)[i].currentProgress, 0, kMaxCounter, m);
    Within("dayLoggin", dayLoggin, 0, kMaxCounter, m);
    Within("sessionCount", sessionCount, kMinInt, kMaxCounter, m);
    NoAdsPartTime& n = noAdsPartTime;
    Within("noAdsPartTime.watchCounts", n.watchCounts, 0, 2, m);
    // Must come before the period is worked on below, which adds timeRemain to now; the limit here
    // keeps the new end within the longest period.
    Within("noAdsPartTime.timeRemain", n.timeRemain, 0, kNoAdsSeconds, m);
    // The times are brought into the calendar before their ticks are subtracted and compared
    // below.
    InCalendar("noAdsPartTime.timeStart", n.timeStart, m);
    InCalendar("noAdsPartTime.timeEnd", n.timeEnd, m);
    InCalendar("lastTimeLogin", lastTimeLogin, m);
    if (n.isActive) {
        // A period lasts half an hour from its start: an end further ahead than that, or long past (where its
        // remaining seconds would not fit a 32-bit count), is brought to now's side.
        const std::int64_t nowTicks = now.UnixTicks(), endTicks = n.timeEnd.UnixTicks();
        // The 64-bit first factor makes the whole product 64-bit, so it is not cut to an int.
        const std::int64_t longest = std::int64_t{kNoAdsSeconds} * DateTime::kTicksPerSecond;
        const std::int64_t longAgo = std::int64_t{366} * 86400 * DateTime::kTicksPerSecond;
        const std::int64_t startTicks = n.timeStart.UnixTicks();
        // With now at 12:00, a period from 13:00 to 13:30 and 600 s left, the end lies beyond
        // 12:30, the start is ahead of now and the length is half an hour. The period then runs
        // from 12:00 to 12:10.
        if (endTicks > nowTicks + longest && startTicks > nowTicks && endTicks - startTicks <= longest) {
            // Started after now by the clock as it is: the clock was set back, and the period goes on from now.
            const DateTime started = n.timeStart;
            n.timeStart = now;
            n.timeEnd = DateTime{now.ticks + std::int64_t{n.timeRemain} * DateTime::kTicksPerSecond, now.kind, now.offsetMinutes}
                            .InCalendar();
            if (clockMoved)
                clockMoved->push_back("the ad-free period started at " + started.ToString() + "; it goes on from now for the " +
                                      std::to_string(n.timeRemain) + " s it had left, to " + n.timeEnd.ToString());
        } else if (endTicks > nowTicks + longest || endTicks < nowTicks - longAgo) {
            // At 12:00, an end at 15:00 with a start at 11:00 becomes 12:30, and an end two years
            // back becomes now. An end that passed yesterday is within the 366 days and stays as
            // it is.
            const DateTime was = n.timeEnd;
            n.timeEnd = endTicks > nowTicks ? DateTime{now.ticks + longest, now.kind, now.offsetMinutes} : now;
            // Adding half an hour to a time at the very end of the calendar could step past it, so
            // the result is brought back in.
            n.timeEnd = n.timeEnd.InCalendar();
            m.push_back("noAdsPartTime.timeEnd " + was.ToString() + " became " + n.timeEnd.ToString());
        }
    }
    return m;
}

}  // namespace game
