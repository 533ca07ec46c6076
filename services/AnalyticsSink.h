#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

// Where the game's analytics events go: the analytics service installs its connection here.
// Design event ids are already joined from their parts with ":".
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void DesignEvent(const std::string& eventId) = 0;
    // `second` is empty for a one-part progression.
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& first,
                                  const std::string& second, std::optional<int> score) = 0;
    virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                               const std::string& itemType, const std::string& itemId) = 0;

    // The second service's named event with typed parameters, in their order ("ad_impression").
    using Param = std::variant<std::string, double, long long>;
    using Params = std::vector<std::pair<std::string, Param>>;
    virtual void NamedEvent(const std::string& /*name*/, const Params& /*params*/) {}
};
