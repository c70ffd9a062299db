#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/website_data.h"

namespace browser::fake {

// A store for unit tests: records the test lays out, removals it can make fail, and a log of
// what the program asked to remove.
class FakeWebsiteData : public WebsiteData {
  public:
    std::optional<std::vector<WebsiteRecord>> Records() override;
    bool Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) override;

    struct Removal {
        std::vector<std::string> sites;
        DataKinds kinds = 0;
        friend bool operator==(const Removal&, const Removal&) = default;
    };

    std::vector<WebsiteRecord> records;
    // The store refuses the walk.
    bool refuses = false;
    // A removal that touches one of these sites fails and changes nothing.
    std::set<std::string> failingSites;
    // Every removal asked for, failed ones too, in order.
    std::vector<Removal> removals;
    int walks = 0;
};

}  // namespace browser::fake
