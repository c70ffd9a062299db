#include "browser/webkit/route/script_cache.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <set>
#include <system_error>
#include <tuple>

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

// The names a Vary lists, in lower case.
std::vector<std::string> VaryNames(std::string_view vary) {
    std::vector<std::string> names;
    while (!vary.empty()) {
        const auto comma = vary.find(',');
        std::string name = text::AsciiLower(Trimmed(vary.substr(0, comma)));
        if (!name.empty()) names.push_back(std::move(name));
        vary = comma == std::string_view::npos ? std::string_view{} : vary.substr(comma + 1);
    }
    return names;
}

bool VariesOnEverythingOrCookies(std::string_view vary) {
    const auto names = VaryNames(vary);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name == "*" || name == "cookie"; });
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

// The name of the file that holds the copy for `key`.
std::string NameOf(std::string_view key) {
    const glib::GUniquePtr<char> hash(g_compute_checksum_for_string(
        G_CHECKSUM_SHA256, key.data(), static_cast<gssize>(key.size())));
    return hash.get();
}

bool IsCopyName(std::string_view name) {
    return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return text::IsAsciiDigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool NoStore(const HeaderOf& headers) {
    return ReadDirectives(headers("Cache-Control").value_or("")).noStore;
}

// The response headers that a 304 lacking them leaves as they were. Date and Age are not among
// them: they tell of the 304 itself.
constexpr std::array<std::string_view, 4> CachingHeaders = {"Cache-Control", "Pragma", "Expires",
                                                            "Vary"};

bool SameName(std::string_view one, std::string_view other) {
    return text::AsciiLower(one) == text::AsciiLower(other);
}

std::optional<std::string> UnlessEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// The request headers a response varies on (lower case), with the values the request had.
using Varied = std::vector<std::pair<std::string, std::optional<std::string>>>;

bool IsLike(const Varied& varied, const HeaderOf& request) {
    return std::all_of(varied.begin(), varied.end(),
                       [&](const auto& header) { return request(header.first) == header.second; });
}

// ---------------------------------------------------------------------------------------------
// A copy's file: Magic, the format's version and the header's length (four bytes each, least
// significant first), the header (a GVariant of HeaderType), then the body. The GVariant frames
// every field by its length, so that no byte of a value can pass for another field, and it reads
// whatever a damaged file holds without going past its end.

constexpr std::string_view Magic = "tessarin script copy\n";
constexpr std::uint32_t Version = 1;
constexpr std::size_t PrefixSize = Magic.size() + 8;
// Far more than the headers of a script file take.
constexpr std::size_t LargestHeader = 1024 * 1024;

// The key; the host; status; fresh until (nanoseconds since 1970); ETag; Last-Modified; the varied
// request headers with their values, if any; the kept headers; the caching headers; the body's
// length.
constexpr const char* HeaderType = "(ayayixayaya(aymay)a(ayay)a(ayay)t)";

// What a copy's file says.
struct Record {
    std::string key;
    std::string host;
    StoredScript stored;
    Varied varied;
    // The body's; `stored` holds the body itself only where the whole file was read.
    std::size_t bodyLength = 0;
};

using Variant = glib::GOwnedPtr<GVariant, g_variant_unref>;

GVariant* ByteString(std::string_view text) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

GVariant* FieldList(const std::vector<navigation::HeaderField>& fields) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ayay)"));
    for (const auto& [name, value] : fields) {
        GVariant* field[] = {ByteString(name), ByteString(value)};
        g_variant_builder_add_value(&builder, g_variant_new_tuple(field, 2));
    }
    return g_variant_builder_end(&builder);
}

GVariant* VariedList(const Varied& varied) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(aymay)"));
    for (const auto& [name, value] : varied) {
        GVariant* header[] = {
            ByteString(name),
            g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, value ? ByteString(*value) : nullptr)};
        g_variant_builder_add_value(&builder, g_variant_new_tuple(header, 2));
    }
    return g_variant_builder_end(&builder);
}

void AppendNumber(std::string& file, std::uint32_t number) {
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>(number >> shift));
}

std::uint32_t NumberAt(std::string_view bytes) {
    std::uint32_t number = 0;
    for (std::size_t i = 4; i-- > 0;) number = number << 8 | static_cast<unsigned char>(bytes[i]);
    return number;
}

std::string FileOf(const std::string& key, const std::string& host, const StoredScript& stored,
                   const Varied& varied) {
    const auto freshUntil =
        std::chrono::duration_cast<std::chrono::nanoseconds>(stored.freshUntil.time_since_epoch());
    GVariant* fields[] = {ByteString(key),
                          ByteString(host),
                          g_variant_new_int32(stored.script.status),
                          g_variant_new_int64(freshUntil.count()),
                          ByteString(stored.etag),
                          ByteString(stored.lastModified),
                          VariedList(varied),
                          FieldList(stored.script.headers),
                          FieldList(stored.caching),
                          g_variant_new_uint64(stored.script.body.size())};
    const Variant header(g_variant_ref_sink(g_variant_new_tuple(fields, std::size(fields))));
    const std::size_t headerSize = g_variant_get_size(header.get());
    std::string file;
    file.reserve(PrefixSize + headerSize + stored.script.body.size());
    file += Magic;
    AppendNumber(file, Version);
    AppendNumber(file, static_cast<std::uint32_t>(headerSize));
    file.append(static_cast<const char*>(g_variant_get_data(header.get())), headerSize);
    file += stored.script.body;
    return file;
}

// The length of the header that follows `prefix`; nothing when it is no copy's, or one of
// another version.
std::optional<std::size_t> HeaderSize(std::string_view prefix) {
    if (prefix.size() < PrefixSize || prefix.substr(0, Magic.size()) != Magic ||
        NumberAt(prefix.substr(Magic.size())) != Version) {
        return std::nullopt;
    }
    const std::size_t size = NumberAt(prefix.substr(Magic.size() + 4));
    if (size > LargestHeader) return std::nullopt;
    return size;
}

std::string TextOf(GVariant* bytes) {
    gsize size = 0;
    const void* data = g_variant_get_fixed_array(bytes, &size, 1);
    return size ? std::string(static_cast<const char*>(data), size) : std::string();
}

Variant Child(GVariant* value, gsize index) {
    return Variant(g_variant_get_child_value(value, index));
}

// Nothing that the program sends or serves may end a header line early.
bool FitForHeader(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::vector<navigation::HeaderField>> FieldsOf(GVariant* list) {
    std::vector<navigation::HeaderField> fields;
    for (gsize i = 0, count = g_variant_n_children(list); i < count; ++i) {
        const Variant field = Child(list, i);
        std::string name = TextOf(Child(field.get(), 0).get());
        std::string value = TextOf(Child(field.get(), 1).get());
        if (name.empty() || !FitForHeader(name) || !FitForHeader(value)) return std::nullopt;
        fields.emplace_back(std::move(name), std::move(value));
    }
    return fields;
}

Varied VariedOf(GVariant* list) {
    Varied varied;
    for (gsize i = 0, count = g_variant_n_children(list); i < count; ++i) {
        const Variant header = Child(list, i);
        const Variant value(g_variant_get_maybe(Child(header.get(), 1).get()));
        varied.emplace_back(TextOf(Child(header.get(), 0).get()),
                            value ? std::optional(TextOf(value.get())) : std::nullopt);
    }
    return varied;
}

// The copy that `file` holds, from its beginning to its header's end at least, out of the
// `fileSize` bytes of the whole file; with its body when `file` is whole. Nothing for a file that
// is not a copy of this version, is cut short, or holds a body larger than `largestBody`.
std::optional<Record> ReadRecord(std::string_view file, std::size_t fileSize,
                                 std::size_t largestBody) {
    const auto headerSize = HeaderSize(file);
    if (!headerSize || file.size() < PrefixSize + *headerSize ||
        fileSize < PrefixSize + *headerSize) {
        return std::nullopt;
    }
    const glib::GOwnedPtr<GBytes, g_bytes_unref> bytes(
        g_bytes_new(file.data() + PrefixSize, *headerSize));
    const Variant header(g_variant_ref_sink(
        g_variant_new_from_bytes(G_VARIANT_TYPE(HeaderType), bytes.get(), FALSE)));
    if (!g_variant_is_normal_form(header.get())) return std::nullopt;

    Record record;
    record.key = TextOf(Child(header.get(), 0).get());
    record.host = TextOf(Child(header.get(), 1).get());
    StoredScript& stored = record.stored;
    stored.script.status = g_variant_get_int32(Child(header.get(), 2).get());
    stored.freshUntil = system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
        std::chrono::nanoseconds(g_variant_get_int64(Child(header.get(), 3).get()))));
    stored.etag = TextOf(Child(header.get(), 4).get());
    stored.lastModified = TextOf(Child(header.get(), 5).get());
    record.varied = VariedOf(Child(header.get(), 6).get());
    auto kept = FieldsOf(Child(header.get(), 7).get());
    auto caching = FieldsOf(Child(header.get(), 8).get());
    record.bodyLength = g_variant_get_uint64(Child(header.get(), 9).get());
    if (record.key.empty() || !kept || !caching || !FitForHeader(stored.etag) ||
        !FitForHeader(stored.lastModified) || record.bodyLength > largestBody ||
        record.bodyLength != fileSize - PrefixSize - *headerSize) {
        return std::nullopt;
    }
    stored.script.headers = std::move(*kept);
    stored.caching = std::move(*caching);
    if (file.size() == fileSize) stored.script.body = file.substr(PrefixSize + *headerSize);
    return record;
}

// An open file's size; nothing when it cannot be read.
std::optional<std::size_t> SizeOf(std::ifstream& file) {
    const std::streamoff size = file ? std::streamoff(file.seekg(0, std::ios::end).tellg()) : -1;
    if (size < 0 || !file.seekg(0)) return std::nullopt;
    return static_cast<std::size_t>(size);
}

bool ReadTo(std::ifstream& file, std::string& bytes, std::size_t from) {
    return bool(file.read(bytes.data() + from, static_cast<std::streamsize>(bytes.size() - from)));
}

// The whole file, unless it holds more than `limit` bytes.
std::optional<std::string> ReadFile(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    const auto size = SizeOf(file);
    if (!size || *size > limit) return std::nullopt;
    std::string bytes(*size, '\0');
    if (!ReadTo(file, bytes, 0)) return std::nullopt;
    return bytes;
}

// The copy a file holds, without its body.
std::optional<Record> ReadHeader(const std::string& path, std::size_t largestBody) {
    // One file from beginning to end: another run may put a new one in its place meanwhile.
    std::ifstream file(path, std::ios::binary);
    const auto size = SizeOf(file);
    if (!size || *size < PrefixSize) return std::nullopt;
    std::string head(PrefixSize, '\0');
    if (!ReadTo(file, head, 0)) return std::nullopt;
    const auto headerSize = HeaderSize(head);
    if (!headerSize || *size < PrefixSize + *headerSize) return std::nullopt;
    head.resize(PrefixSize + *headerSize);
    if (!ReadTo(file, head, PrefixSize)) return std::nullopt;
    return ReadRecord(head, *size, largestBody);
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

bool IsFresh(const StoredScript& stored, system_clock::time_point now) {
    return now < stored.freshUntil;
}

std::vector<navigation::HeaderField> ConditionalHeaders(const StoredScript& stored) {
    std::vector<navigation::HeaderField> headers;
    if (!stored.etag.empty()) headers.emplace_back("If-None-Match", stored.etag);
    if (!stored.lastModified.empty())
        headers.emplace_back("If-Modified-Since", stored.lastModified);
    return headers;
}

ScriptCache::ScriptCache(std::string directory, std::size_t capacity)
    : directory_(std::move(directory)), capacity_(capacity) {
    if (!directory_.empty() && g_mkdir_with_parents(directory_.c_str(), 0700) != 0)
        directory_.clear();
}

std::optional<StoredScript> ScriptCache::Find(std::string_view address, const CacheKey& whom,
                                              const HeaderOf& request) {
    Load();
    const std::string key = Key(address, whom);
    const std::string name = NameOf(key);
    auto file = Read(name);
    // The header alone: the body is taken from the file's own bytes, not copied out of them.
    const auto headerEnd = file ? HeaderSize(*file) : std::nullopt;
    auto record = headerEnd ? ReadRecord(std::string_view(*file).substr(0, PrefixSize + *headerEnd),
                                         file->size(), capacity_ / 4)
                            : std::nullopt;
    // A file that is not this key's copy, damaged or put in its place, is of no use to any key.
    if (!record || record->key != key) {
        Drop(name);
        return std::nullopt;
    }
    if (!IsLike(record->varied, request)) return std::nullopt;
    if (const auto entry = byName_.find(name); entry != byName_.end()) {
        // Another run of the program may have replaced it.
        bytes_ = bytes_ - entry->second->bytes + record->bodyLength;
        entry->second->bytes = record->bodyLength;
        Use(entry->second);
    } else {
        // Another run of the program kept it meanwhile.
        Add({name, record->host, record->bodyLength, {}});
    }
    file->erase(0, PrefixSize + *headerEnd);
    record->stored.script.body = std::move(*file);
    return std::move(record->stored);
}

StoredScript ScriptCache::Revalidated(std::string_view address, const CacheKey& whom,
                                      const HeaderOf& request, StoredScript stored,
                                      const HeaderOf& response304,
                                      system_clock::time_point received) {
    const HeaderOf merged = [&](std::string_view name) -> std::optional<std::string> {
        if (auto value = response304(name)) return value;
        if (SameName(name, "ETag")) return UnlessEmpty(stored.etag);
        if (SameName(name, "Last-Modified")) return UnlessEmpty(stored.lastModified);
        for (const auto& [field, value] : stored.caching) {
            if (SameName(field, name)) return value;
        }
        return std::nullopt;
    };
    return Keep(address, whom, request, std::move(stored.script), merged, received);
}

StoredScript ScriptCache::Keep(std::string_view address, const CacheKey& whom,
                               const HeaderOf& request, CachedScript script,
                               const HeaderOf& response, system_clock::time_point received) {
    Load();
    const seconds lifetime = FreshnessLifetime(script.status, response, received);
    StoredScript stored{.script = std::move(script),
                        .etag = response("ETag").value_or(""),
                        .lastModified = response("Last-Modified").value_or(""),
                        .freshUntil = received + lifetime,
                        .caching = {}};
    for (const std::string_view name : CachingHeaders) {
        if (auto value = response(name)) stored.caching.emplace_back(name, std::move(*value));
    }

    const std::string key = Key(address, whom);
    const std::string name = NameOf(key);
    // Whatever the server says now, the older copy is no longer its word.
    Drop(name);
    const auto vary = response("Vary").value_or("");
    const bool validated = !stored.etag.empty() || !stored.lastModified.empty();
    const std::size_t size = stored.script.body.size();
    if (stored.script.status != 200 || NoStore(request) || NoStore(response) ||
        VariesOnEverythingOrCookies(vary) || (lifetime <= seconds(0) && !validated) ||
        size > capacity_ / 4) {
        return stored;
    }
    Varied varied;
    for (std::string& header : VaryNames(vary)) {
        auto value = request(header);
        varied.emplace_back(std::move(header), std::move(value));
    }
    const std::string host = HostOf(WithoutFragment(address));
    std::string file = FileOf(key, host, stored, varied);
    while (bytes_ + size > capacity_ && !entries_.empty()) Drop(entries_.back().name);
    // Written whole under another name, then renamed: a run that ends halfway leaves no part.
    if (OnDisk() && !g_file_set_contents_full(PathOf(name).c_str(), file.data(),
                                              static_cast<gssize>(file.size()),
                                              G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr)) {
        return stored;
    }
    Add({name, host, size, OnDisk() ? std::string() : std::move(file)});
    return stored;
}

std::vector<std::string> ScriptCache::Hosts() {
    Scan();
    std::set<std::string> hosts;
    for (const Entry& entry : entries_) hosts.insert(entry.host);
    return {hosts.begin(), hosts.end()};
}

void ScriptCache::Forget(const std::function<bool(std::string_view host)>& which) {
    Scan();
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const auto next = std::next(entry);
        if (which(entry->host)) Drop(entry->name);
        entry = next;
    }
}

std::size_t ScriptCache::Bytes() {
    Load();
    return bytes_;
}

std::size_t ScriptCache::Count() {
    Load();
    return entries_.size();
}

std::string ScriptCache::PathOf(std::string_view name) const {
    return directory_ + G_DIR_SEPARATOR_S + std::string(name);
}

std::optional<std::string> ScriptCache::Read(const std::string& name) {
    if (!OnDisk()) {
        const auto entry = byName_.find(name);
        if (entry == byName_.end()) return std::nullopt;
        return entry->second->held;
    }
    return ReadFile(PathOf(name), PrefixSize + LargestHeader + capacity_ / 4);
}

void ScriptCache::Load() {
    if (!loaded_) Scan();
}

void ScriptCache::Scan() {
    loaded_ = true;
    if (!OnDisk()) return;
    std::vector<std::string> names;
    std::error_code error;
    for (auto file = std::filesystem::directory_iterator(directory_, error);
         !error && file != std::filesystem::directory_iterator(); file.increment(error)) {
        std::string name = file->path().filename().string();
        if (IsCopyName(name)) names.push_back(std::move(name));
    }
    struct Found {
        Entry entry;
        std::filesystem::file_time_type used;
    };
    std::vector<Found> found;
    for (std::string& name : names) {
        const std::string path = PathOf(name);
        const auto record = ReadHeader(path, capacity_ / 4);
        const auto used = std::filesystem::last_write_time(path, error);
        if (!record || error || NameOf(record->key) != name) {
            std::filesystem::remove(path, error);
            continue;
        }
        found.push_back({{std::move(name), record->host, record->bodyLength, {}}, used});
    }
    std::sort(found.begin(), found.end(), [](const Found& one, const Found& other) {
        return std::tie(other.used, one.entry.name) < std::tie(one.used, other.entry.name);
    });
    entries_.clear();
    byName_.clear();
    bytes_ = 0;
    for (Found& file : found) {
        lastUse_ = std::max(lastUse_, file.used);
        bytes_ += file.entry.bytes;
        entries_.push_back(std::move(file.entry));
        byName_.emplace(entries_.back().name, std::prev(entries_.end()));
    }
    // Room for less than the last run had.
    while (bytes_ > capacity_) Drop(entries_.back().name);
}

void ScriptCache::Add(Entry entry) {
    bytes_ += entry.bytes;
    entries_.push_front(std::move(entry));
    byName_.emplace(entries_.front().name, entries_.begin());
    while (bytes_ > capacity_ && entries_.size() > 1) Drop(entries_.back().name);
    Use(entries_.begin());
}

void ScriptCache::Use(Entries::iterator entry) {
    entries_.splice(entries_.begin(), entries_, entry);
    if (!OnDisk()) return;
    // The files' times keep the order of use for the next run: each use is later than the one
    // before, even where the clock gives the same time twice or goes back.
    lastUse_ = std::max(std::filesystem::file_time_type::clock::now(),
                        lastUse_ + std::chrono::milliseconds(1));
    std::error_code error;
    std::filesystem::last_write_time(PathOf(entry->name), lastUse_, error);
}

void ScriptCache::Drop(std::string name) {
    if (const auto entry = byName_.find(name); entry != byName_.end()) {
        bytes_ -= entry->second->bytes;
        entries_.erase(entry->second);
        byName_.erase(entry);
    }
    if (OnDisk()) {
        std::error_code error;
        std::filesystem::remove(PathOf(name), error);
    }
}

}  // namespace browser::route
