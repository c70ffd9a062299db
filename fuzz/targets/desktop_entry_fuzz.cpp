// The desktop shortcut's text as a desktop reads it: GLib's key-file parser must give back every
// field, and the Exec line, after field codes and shell-style splitting, exactly the program's
// path as its only argument. Input: name NUL comment NUL program NUL icon.

#include <glib.h>

#include "core/shortcut_name.h"
#include "fuzz/fuzz_check.h"
#include "platform/xdg/desktop_entry_text.h"
#include "text/utf8_text.h"

namespace {

// Field codes are expanded before the line is split; a line without codes only has its "%%"
// turned into "%". A lone "%" before anything else would be a field code.
std::optional<std::string> ExpandFieldCodes(std::string_view exec) {
    std::string expanded;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '%') {
            if (i + 1 >= exec.size() || exec[i + 1] != '%') return std::nullopt;
            ++i;
        }
        expanded += exec[i];
    }
    return expanded;
}

std::optional<std::string> ReadString(GKeyFile* keys, const char* key) {
    gchar* value = g_key_file_get_string(keys, "Desktop Entry", key, nullptr);
    if (!value) return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

bool Writable(std::string_view text) {
    if (text::FindInvalidUtf8(text)) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::Text(data, size);
    platform::xdg::DesktopEntryFields fields;
    fields.name = fuzz::TakeField(rest);
    fields.comment = fuzz::TakeField(rest);
    fields.program = fuzz::TakeField(rest);
    fields.icon = rest;

    // Linux's separator and Windows' two.
    for (const std::string_view separators : {"/", "/\\"}) {
        const std::string shortcut = core::ShortcutName(fields.program, separators);
        FUZZ_CHECK(shortcut.size() <= core::MaxShortcutNameBytes);
        if (!text::FindInvalidUtf8(fields.program)) FUZZ_CHECK(!text::FindInvalidUtf8(shortcut));
    }

    const std::optional<std::string> text = platform::xdg::DesktopEntryText(fields);
    const bool expected = !fields.name.empty() && !fields.program.empty() &&
                          Writable(fields.name) && Writable(fields.comment) &&
                          Writable(fields.program) && Writable(fields.icon);
    FUZZ_CHECK(text.has_value() == expected);
    if (!text) return 0;

    GKeyFile* keys = g_key_file_new();
    const bool loaded =
        g_key_file_load_from_data(keys, text->data(), text->size(), G_KEY_FILE_NONE, nullptr);
    const auto name = ReadString(keys, "Name");
    const auto comment = ReadString(keys, "Comment");
    const auto icon = ReadString(keys, "Icon");
    const auto exec = ReadString(keys, "Exec");
    g_key_file_unref(keys);
    FUZZ_CHECK(loaded);
    FUZZ_CHECK(name == fields.name);
    FUZZ_CHECK(comment.value_or("") == fields.comment);
    FUZZ_CHECK(icon.value_or("") == fields.icon);
    FUZZ_CHECK(exec.has_value());

    const auto line = ExpandFieldCodes(*exec);
    FUZZ_CHECK(line.has_value());
    gint argc = 0;
    gchar** argv = nullptr;
    const bool split = g_shell_parse_argv(line->c_str(), &argc, &argv, nullptr);
    const bool sameProgram = split && argc == 1 && fields.program == argv[0];
    g_strfreev(argv);
    FUZZ_CHECK(sameProgram);
    return 0;
}
