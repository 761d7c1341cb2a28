/*
 * Reads the build's JSON settings into a BuildSettings and gathers every problem as a text instead
 * of stopping at the first. Load returns early only if the file cannot be read or parsed or is not
 * an object; otherwise it goes section by section, and a missing section counts as empty. Bad
 * values end differently: ad identifiers are reported but kept, so adsUsable checks them again,
 * while a bad link is cleared and a bad timeout leaves the default.
 */
#include "services/BuildSettings.h"

#include <utility>

#include "services/WebOpener.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"

namespace svc {

namespace {

// Leaves out unchanged when the key is absent or not a text, so the default survives; only the
// wrong type is reported. The contains test must come first, since operator[] on a const json
// object requires the key to exist.
void Text(const nlohmann::json& j, const char* key, std::string& out, const std::string& where,
          std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) {
        errors.push_back(where + ": \"" + key + "\" must be a text");
        return;
    }
    out = j[key].get<std::string>();
}

}  // namespace

// Returns what is wrong as the end of a sentence, which Load puts behind the key's name; an empty
// text means the key is well formed.
std::string BuildSettings::CheckSdkKey(const std::string& key) {
    if (key.size() != 86) return "must be 86 characters long, it has " + std::to_string(key.size());
    // unsigned char matters here: std::isalnum is undefined for the negative values a plain char
    // can hold.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '-') return "may hold only letters, digits and hyphens";
    return "";
}

// Follows the same convention as CheckSdkKey. Uppercase A-F is refused.
std::string BuildSettings::CheckAdUnitId(const std::string& id) {
    if (id.size() != 16) return "must be 16 hexadecimal digits, it has " + std::to_string(id.size()) + " characters";
    for (unsigned char c : id)
        if (!std::isdigit(c) && !(c >= 'a' && c <= 'f')) return "may hold only the digits 0-9 and a-f (lowercase)";
    return "";
}

// Needs all three identifiers, so one malformed ad unit makes both kinds of ad unusable. It tests
// only their form.
bool BuildSettings::adsUsable() const {
    return CheckSdkKey(adSdkKey).empty() && CheckAdUnitId(interstitialAdUnitId).empty() &&
           CheckAdUnitId(rewardedAdUnitId).empty();
}

BuildSettings BuildSettings::Load(const std::string& path, std::vector<std::string>& errors) {
    BuildSettings b;
    nlohmann::json j;
    try {
        j = eng::ParseJsonText(eng::ReadDataFile(path), path);
    } catch (const eng::DataError& e) {
        errors.push_back(e.what());
        return b;
    }
    if (!j.is_object()) {
        errors.push_back(path + ": not a JSON object");
        return b;
    }
    // Declared outside the lambda because section returns a reference to it, which must stay valid
    // for the rest of Load.
    const nlohmann::json empty = nlohmann::json::object();
    auto section = [&](const char* name) -> const nlohmann::json& {
        if (!j.contains(name)) return empty;
        if (!j[name].is_object()) {
            errors.push_back(path + ": \"" + name + "\" must be an object");
            return empty;
        }
        return j[name];
    };
    const auto& ads = section("ads");
    Text(ads, "sdk_key", b.adSdkKey, path + ": ads", errors);
    Text(ads, "interstitial_ad_unit", b.interstitialAdUnitId, path + ": ads", errors);
    Text(ads, "rewarded_ad_unit", b.rewardedAdUnitId, path + ": ads", errors);
    Text(ads, "platform", b.adPlatform, path + ": ads", errors);
    // Checks whatever the field holds now, so a key missing from the file has its default checked
    // and reported as well.
    if (auto e = CheckSdkKey(b.adSdkKey); !e.empty()) errors.push_back(path + ": ads: \"sdk_key\" " + e);
    if (auto e = CheckAdUnitId(b.interstitialAdUnitId); !e.empty())
        errors.push_back(path + ": ads: \"interstitial_ad_unit\" " + e);
    if (auto e = CheckAdUnitId(b.rewardedAdUnitId); !e.empty())
        errors.push_back(path + ": ads: \"rewarded_ad_unit\" " + e);
    const auto& remote = section("remote_config");
    Text(remote, "address", b.remoteConfigAddress, path + ": remote_config", errors);
    if (remote.contains("timeout_seconds")) {
        const auto& t = remote["timeout_seconds"];
        // Zero is refused and the maximum itself is allowed. The type is tested first, because
        // get<double>() throws on a text.
        if (t.is_number() && t.get<double>() > 0.0 && t.get<double>() <= kMaxRemoteConfigTimeoutSeconds)
            b.remoteConfigTimeoutSeconds = t.get<double>();
        else
            errors.push_back(path + ": remote_config: \"timeout_seconds\" must be a number above 0 and at most " +
                             std::to_string(static_cast<int>(kMaxRemoteConfigTimeoutSeconds)) + ", got " + t.dump());
    }
    Text(section("analytics"), "collector", b.analyticsCollector, path + ": analytics", errors);
    const auto& links = section("links");
    Text(links, "store", b.storeUrl, path + ": links", errors);
    Text(links, "privacy_policy", b.privacyPolicyUrl, path + ": links", errors);
    Text(links, "more_game_1", b.moreGames[0], path + ": links", errors);
    Text(links, "more_game_2", b.moreGames[1], path + ": links", errors);
    // An empty link passes as not set. A bad one is emptied after the report, so callers see it as
    // not set instead of opening it.
    for (auto [key, value] : {std::pair{"store", &b.storeUrl}, {"privacy_policy", &b.privacyPolicyUrl},
                              {"more_game_1", &b.moreGames[0]}, {"more_game_2", &b.moreGames[1]}})
        if (!value->empty() && !IsWebAddress(*value)) {
            errors.push_back(path + ": links: \"" + key + "\" must be an http:// or https:// address");
            value->clear();
        }
    return b;
}

}  // namespace svc
