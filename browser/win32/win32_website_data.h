#pragma once

#include "browser/website_data.h"

namespace browser::win32 {

// The WinINet URL cache as the program's store. WinINet keeps entries, not sites: each entry is
// a record of its own, named by its key (the entry's address), holding the disk cache or, for a
// cookie entry, cookies. So the purge counts every entry it walks, cookies too, and removes the
// cache of each entry but the cookies, one entry at a time.
class Win32WebsiteData : public WebsiteData {
  public:
    std::optional<std::vector<WebsiteRecord>> Records() override;
    bool Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) override;
};

}  // namespace browser::win32
