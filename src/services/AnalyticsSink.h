#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace svc {

// One named event parameter: a text or a floating-point number.
struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;
};

// The analytics service: events with ordered parameters, and user properties that ride along.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Keeps everything in memory, for tests.
class ScriptedAnalyticsSink : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParam> params;
        std::vector<std::pair<std::string, std::string>> userProperties;  // as they stood when it was sent
    };
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> userProperties;

    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        events.push_back({name, params, userProperties});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        for (auto& [k, v] : userProperties)
            if (k == name) {
                v = value;
                return;
            }
        userProperties.emplace_back(name, value);
    }
};

}  // namespace svc
