#include "browser/webkit/route/script_cache.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "glib/gobject_ptr.h"
#include "text/ascii_text.h"

namespace browser::route {

using std::chrono::seconds;
using std::chrono::system_clock;

namespace {

constexpr seconds HeuristicCeiling{24 * 60 * 60};

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A count of seconds as a header gives it ("3600"); nothing for anything else.
std::optional<seconds> Seconds(std::string_view text) {
    text = Trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || value < 0) return std::nullopt;
    // Too many to count: as good as for ever (a year is enough for one session).
    if (error == std::errc::result_out_of_range)
        value = 365LL * 24 * 60 * 60;
    else if (error != std::errc{})
        return std::nullopt;
    return seconds(std::min(value, 365LL * 24 * 60 * 60));
}

// The directives of Cache-Control (or Pragma) that matter to a private cache.
struct Directives {
    bool noStore = false;
    bool noCache = false;
    // First one wins; a max-age that is no number counts as zero.
    std::optional<seconds> maxAge;
};

Directives ReadDirectives(std::string_view field) {
    Directives read;
    while (!field.empty()) {
        const auto comma = field.find(',');
        const std::string_view item = Trimmed(field.substr(0, comma));
        field = comma == std::string_view::npos ? std::string_view{} : field.substr(comma + 1);
        const auto equals = item.find('=');
        const std::string name = text::AsciiLower(Trimmed(item.substr(0, equals)));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        if (name == "no-store") read.noStore = true;
        // With or without a list of fields: a cache that cannot revalidate gives none of it.
        if (name == "no-cache") read.noCache = true;
        if (name == "max-age" && !read.maxAge) read.maxAge = Seconds(value).value_or(seconds(0));
    }
    return read;
}

bool VariesOnEverythingOrCookies(std::string_view vary) {
    while (!vary.empty()) {
        const auto comma = vary.find(',');
        const std::string name = text::AsciiLower(Trimmed(vary.substr(0, comma)));
        if (name == "*" || name == "cookie") return true;
        vary = comma == std::string_view::npos ? std::string_view{} : vary.substr(comma + 1);
    }
    return false;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string HostOf(std::string_view address) {
    const std::string text(address);
    const glib::GOwnedPtr<GUri, g_uri_unref> uri(
        g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? text::AsciiLower(host) : std::string();
}

std::string_view WithoutFragment(std::string_view address) {
    return address.substr(0, address.find('#'));
}

// Neither an address nor an origin holds a control character, so none can make two keys alike.
std::string Key(std::string_view address, const CacheKey& whom) {
    return std::string(WithoutFragment(address)) +
           (whom.credentials == Credentials::SiteCookies ? "\n cookies\n" : "\n none\n") +
           std::string(whom.page);
}

}  // namespace

std::optional<system_clock::time_point> ParseHttpDate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": fixed columns.
    text = Trimmed(text);
    if (text.size() != 29 || text[3] != ',' || text[4] != ' ' || text[7] != ' ' ||
        text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':' ||
        text.substr(25) != " GMT") {
        return std::nullopt;
    }
    constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto month = std::find(Months.begin(), Months.end(), text.substr(8, 3));
    const auto day = Number(text.substr(5, 2));
    const auto year = Number(text.substr(12, 4));
    const auto hour = Number(text.substr(17, 2));
    const auto minute = Number(text.substr(20, 2));
    const auto second = Number(text.substr(23, 2));
    if (month == Months.end() || !day || !year || !hour || !minute || !second || *hour > 23 ||
        *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{
        std::chrono::year{*year},
        std::chrono::month{static_cast<unsigned>(month - Months.begin() + 1)},
        std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok()) return std::nullopt;
    return system_clock::time_point(std::chrono::sys_days(date)) + std::chrono::hours(*hour) +
           std::chrono::minutes(*minute) + seconds(*second);
}

seconds FreshnessLifetime(int status, const HeaderOf& response, system_clock::time_point received) {
    if (status != 200) return seconds(0);
    const auto cacheControl = response("Cache-Control");
    Directives directives = ReadDirectives(cacheControl.value_or(""));
    // Only where Cache-Control says nothing (HTTP/1.0 servers).
    if (!cacheControl) directives.noCache = ReadDirectives(response("Pragma").value_or("")).noCache;
    if (directives.noStore || directives.noCache) return seconds(0);
    if (VariesOnEverythingOrCookies(response("Vary").value_or(""))) return seconds(0);

    const auto date = ParseHttpDate(response("Date").value_or(""));
    const system_clock::time_point served = date.value_or(received);
    seconds lifetime(0);
    if (directives.maxAge) {
        lifetime = *directives.maxAge;
    } else if (const auto expires = response("Expires")) {
        // An Expires that is no date ("0", "-1") has passed already.
        const auto until = ParseHttpDate(*expires);
        if (until && *until > served)
            lifetime = std::chrono::duration_cast<seconds>(*until - served);
    } else if (const auto modified = ParseHttpDate(response("Last-Modified").value_or(""))) {
        if (*modified < served) {
            lifetime = std::min(std::chrono::duration_cast<seconds>(served - *modified) / 10,
                                HeuristicCeiling);
        }
    }
    // The time it spent on its way and in caches before it reached us.
    seconds age = Seconds(response("Age").value_or("")).value_or(seconds(0));
    if (date && received > *date) {
        age = std::max(age, std::chrono::duration_cast<seconds>(received - *date));
    }
    return lifetime > age ? lifetime - age : seconds(0);
}

bool RequestBypassesCache(const HeaderOf& request) {
    const auto cacheControl = request("Cache-Control");
    const Directives directives = ReadDirectives(cacheControl.value_or(""));
    if (directives.noStore || directives.noCache) return true;
    return !cacheControl && ReadDirectives(request("Pragma").value_or("")).noCache;
}

const CachedScript* ScriptCache::Find(std::string_view address, const CacheKey& whom,
                                      Clock::time_point now) {
    const auto found = byKey_.find(Key(address, whom));
    if (found == byKey_.end()) return nullptr;
    if (now >= found->second->freshUntil) {
        Drop(found->second);
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return &entries_.front().script;
}

void ScriptCache::Keep(std::string_view address, const CacheKey& whom, CachedScript script,
                       seconds freshFor, Clock::time_point now) {
    const std::string key = Key(address, whom);
    if (const auto old = byKey_.find(key); old != byKey_.end()) Drop(old->second);
    const std::size_t size = script.body.size();
    if (freshFor <= seconds(0) || size > capacity_ / 4) return;
    while (bytes_ + size > capacity_ && !entries_.empty()) Drop(std::prev(entries_.end()));
    entries_.push_front(
        Entry{key, HostOf(WithoutFragment(address)), std::move(script), now + freshFor});
    byKey_.emplace(key, entries_.begin());
    bytes_ += size;
}

std::vector<std::string> ScriptCache::Hosts() const {
    std::set<std::string> hosts;
    for (const Entry& entry : entries_) hosts.insert(entry.host);
    return {hosts.begin(), hosts.end()};
}

void ScriptCache::Forget(const std::function<bool(std::string_view host)>& which) {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const auto next = std::next(entry);
        if (which(entry->host)) Drop(entry);
        entry = next;
    }
}

void ScriptCache::Drop(Entries::iterator entry) {
    bytes_ -= entry->script.body.size();
    byKey_.erase(entry->key);
    entries_.erase(entry);
}

}  // namespace browser::route
