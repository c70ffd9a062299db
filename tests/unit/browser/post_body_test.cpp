/*
 * Checks ParsePostBody, which splits a posted body into form fields according to its content type,
 * and HeaderParameter, which reads one parameter out of a header value. Most tests are tables of
 * BodyCase rows run through ExpectForms, with the expected fields built by Text and File. Fields
 * are compared as bytes and in the order they were sent. Damaged multipart input is expected to
 * give the parts that were whole, not an error.
 */
#include "browser/webkit/navigation/post_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browser::navigation {

// Readable failures: the fields with their bytes escaped.
void PrintTo(const PostField& field, std::ostream* out) {
    *out << "{" << testing::PrintToString(field.name) << ", "
         << testing::PrintToString(field.value);
    // A file with an empty filename still prints its file part, so it can be told from a text
    // field with the same name and value.
    if (field.file)
        *out << ", file " << testing::PrintToString(field.filename) << " " << field.type;
    *out << "}";
}

// GoogleTest finds these printers through the namespace of their argument, so they have to stay in
// browser::navigation. Printing the fields here goes through the PostField printer above.
void PrintTo(const PostForm& form, std::ostream* out) {
    *out << form.enctype << " " << testing::PrintToString(form.fields);
}

}  // namespace browser::navigation

namespace {

using browser::navigation::HeaderParameter;
using browser::navigation::ParsePostBody;
using browser::navigation::PostField;
using browser::navigation::PostForm;

PostField Text(std::string name, std::string value) {
    return {std::move(name), std::move(value), false, "", ""};
}

// The flag, not the filename, makes a field a file: a form sent with no file chosen still has a
// file field, with an empty filename.
PostField File(std::string name, std::string contents, std::string filename, std::string type) {
    return {std::move(name), std::move(contents), true, std::move(filename), std::move(type)};
}

struct BodyCase {
    const char* what;
    std::string contentType;
    // A std::string and not a C string, since bodies may hold NUL bytes.
    std::string body;
    PostForm form;
};

// The whole form is compared, enctype included. A failing row does not stop the ones after it.
void ExpectForms(const std::vector<BodyCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParsePostBody(c.contentType, c.body), c.form);
    }
}

// Serves both as the content type sent and as the enctype expected. The parsed form gives the bare
// type in small letters, whatever capitals or parameters the header had.
constexpr const char* Urlencoded = "application/x-www-form-urlencoded";

TEST(PostBody, UrlencodedFieldsKeepTheirBytesAndOrder) {
    // Pairs are split before escapes are read, or the %26 and %3D in "p=x%26y%3Dz" would cut the
    // value apart. Likewise "+" turns into a space before %2B turns into "+", so "ann+lee%2B1"
    // keeps its plus. In "a&b=&&c=3&" the empty pieces give no field, while "a" without "=" gives
    // one with an empty value. "%zz" has no hex digits and "%4" ends too early, so both stay as
    // written.
    ExpectForms({
        {"plain pairs",
         Urlencoded,
         "user=ann&pass=x",
         {Urlencoded, {Text("user", "ann"), Text("pass", "x")}}},
        {"plus is a space, %2B a plus",
         Urlencoded,
         "a=ann+lee%2B1",
         {Urlencoded, {Text("a", "ann lee+1")}}},
        {"escaped separators", Urlencoded, "p=x%26y%3Dz", {Urlencoded, {Text("p", "x&y=z")}}},
        {"repeated names stay apart",
         Urlencoded,
         "k=1&k=2",
         {Urlencoded, {Text("k", "1"), Text("k", "2")}}},
        {"no value, empty value, empty pairs",
         Urlencoded,
         "a&b=&&c=3&",
         {Urlencoded, {Text("a", ""), Text("b", ""), Text("c", "3")}}},
        {"a % that starts no escape stands for itself",
         Urlencoded,
         "a=100%&b=%zz%4",
         {Urlencoded, {Text("a", "100%"), Text("b", "%zz%4")}}},
        {"escaped NUL and line breaks",
         Urlencoded,
         "a=%00%0D%0A",
         {Urlencoded, {Text("a", std::string("\0\r\n", 3))}}},
        {"type in capitals with parameters",
         "Application/X-WWW-Form-Urlencoded; charset=UTF-8",
         "a=1",
         {Urlencoded, {Text("a", "1")}}},
        {"no type is urlencoded", "", "a=1", {Urlencoded, {Text("a", "1")}}},
        {"an unknown type is urlencoded",
         "application/json",
         "a=1",
         {Urlencoded, {Text("a", "1")}}},
        {"empty body", Urlencoded, "", {Urlencoded, {}}},
    });
}

// Forms send their fields in the page's charset; the body's bytes are what counts, never text
// decoded from them.
TEST(PostBody, FieldsAreBytesInTheFormsCharset) {
    // The same letter is expected as EB in one row and as C3 AB in the next: nothing is converted
    // to a common charset. Names follow the same rule as values, as the Shift_JIS row shows.
    ExpectForms({
        {"windows-1252 é", Urlencoded, "name=Zo%EB", {Urlencoded, {Text("name", "Zo\xEB")}}},
        {"UTF-8 é", Urlencoded, "name=Zo%C3%AB", {Urlencoded, {Text("name", "Zo\xC3\xAB")}}},
        {"Shift_JIS あ", Urlencoded, "%82%A0=%82%A2", {Urlencoded, {Text("\x82\xA0", "\x82\xA2")}}},
        {"raw high bytes", Urlencoded, "a=\xE9\xFF", {Urlencoded, {Text("a", "\xE9\xFF")}}},
        {"text/plain in windows-1251",
         "text/plain",
         "\xE8\xEC\xFF=\xE0\r\n",
         {"text/plain", {Text("\xE8\xEC\xFF", "\xE0")}}},
        {"multipart in ISO-8859-2",
         "multipart/form-data; boundary=b",
         "--b\r\nContent-Disposition: form-data; name=\"\xB1\"\r\n\r\n\xB3\xF3\r\n--b--\r\n",
         {"multipart/form-data", {Text("\xB1", "\xB3\xF3")}}},
    });
}

TEST(PostBody, TextPlainTakesALineAField) {
    // The first "=" ends the name, so "b=x=y" gives b the value "x=y". Only CR LF together ends a
    // line, which is why a lone LF remains part of the value.
    ExpectForms({
        {"two fields",
         "text/plain",
         "a=1\r\nb=x=y\r\n",
         {"text/plain", {Text("a", "1"), Text("b", "x=y")}}},
        {"no escapes in text/plain",
         "text/plain",
         "a=%41+\r\n",
         {"text/plain", {Text("a", "%41+")}}},
        {"last line without its break",
         "text/plain",
         "a=1\r\nb",
         {"text/plain", {Text("a", "1"), Text("b", "")}}},
        {"a lone LF stays in the value",
         "text/plain",
         "a=1\n2\r\n",
         {"text/plain", {Text("a", "1\n2")}}},
    });
}

TEST(PostBody, MultipartPartsAndFiles) {
    using namespace std::string_literals;
    // The boundary itself starts with four dashes. Each delimiter line in the body puts two more
    // before it, hence six there.
    const std::string type = "multipart/form-data; boundary=----TessarinFormBoundaryx1";
    // The s suffix covers the whole joined literal and keeps its length, so the NUL in the picture
    // does not cut the body short. The picture also holds a CR LF, which must not be taken for the
    // end of its part.
    const std::string body =
        "------TessarinFormBoundaryx1\r\n"
        "Content-Disposition: form-data; name=\"user\"\r\n\r\n"
        "ann lee\r\n"
        "------TessarinFormBoundaryx1\r\n"
        "Content-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n"
        "Content-Type: image/png\r\n\r\n"
        "\x89PNG\r\n\x1A\n\0\xFF\r\n"
        "------TessarinFormBoundaryx1\r\n"
        "Content-Disposition: form-data; name=\"empty\"; filename=\"\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n"
        "\r\n"
        "------TessarinFormBoundaryx1\r\n"
        "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
        "\r\n"
        "------TessarinFormBoundaryx1--\r\n"s;
    // Ten bytes, without the CR LF that follows them in the body: that line break belongs to the
    // delimiter after it.
    const std::string png("\x89PNG\r\n\x1A\n\0\xFF", 10);
    ExpectForms({{"text, file with binary contents, empty file, empty text",
                  type,
                  body,
                  {"multipart/form-data",
                   {Text("user", "ann lee"), File("avatar", png, "me.png", "image/png"),
                    File("empty", "", "", "application/octet-stream"), Text("note", "")}}}});
}

TEST(PostBody, MultipartBoundariesAreFoundOnlyWhereTheyStand) {
    // Gives one part with its opening delimiter and the line break after its value, but not the
    // closing delimiter, which each case adds or leaves out itself.
    const auto part = [](const std::string& boundary, const std::string& name,
                         const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
               "\"\r\n\r\n" + value + "\r\n";
    };
    const PostForm ab{"multipart/form-data", {Text("a", "1"), Text("b", "2")}};
    // A delimiter must start a line and be the whole boundary. In "x--q", "--qq" and "--q y" the
    // first is mid-line and the others go on after the q, so all three stay in the value. A part
    // counts only once a delimiter ends it: c in the cut-short body is dropped while a and b
    // remain. A missing or different boundary gives a multipart form with no fields. The second
    // disposition also clears the filename of the first, so t is text and not a file.
    ExpectForms({
        {"quoted boundary with a space and a colon", "multipart/form-data; boundary=\"x y:z\"",
         part("x y:z", "a", "1") + part("x y:z", "b", "2") + "--x y:z--\r\n", ab},
        {"boundary before other parameters, type in capitals",
         "Multipart/Form-Data; BOUNDARY=q; charset=utf-8",
         part("q", "a", "1") + part("q", "b", "2") + "--q--", ab},
        {"boundary made of regex and quoting characters",
         "multipart/form-data; boundary='()+_,-./:=?",
         part("'()+_,-./:=?", "a", "1") + part("'()+_,-./:=?", "b", "2") + "--'()+_,-./:=?--\r\n",
         ab},
        {"a preamble before the first boundary", "multipart/form-data; boundary=q",
         "ignored\r\n" + part("q", "a", "1") + part("q", "b", "2") + "--q--\r\n", ab},
        {"the boundary inside a value but not on a line of its own",
         "multipart/form-data; boundary=q",
         part("q", "a", "x--q\r\n--qq\r\n--q y") + "--q--\r\n",
         {"multipart/form-data", {Text("a", "x--q\r\n--qq\r\n--q y")}}},
        {"a longer boundary that starts with the real one",
         "multipart/form-data; boundary=q",
         part("q", "a", "1\r\n--q1") + "--q--\r\n",
         {"multipart/form-data", {Text("a", "1\r\n--q1")}}},
        {"no boundary parameter",
         "multipart/form-data",
         part("q", "a", "1") + "--q--",
         {"multipart/form-data", {}}},
        {"another boundary than the body's",
         "multipart/form-data; boundary=r",
         part("q", "a", "1") + "--q--",
         {"multipart/form-data", {}}},
        {"cut short: the whole parts before the damage", "multipart/form-data; boundary=q",
         part("q", "a", "1") + part("q", "b", "2") +
             "--q\r\nContent-Disposition: form-data; name=\"c\"\r\n\r\n3",
         ab},
        {"a second disposition replaces the first whole",
         "multipart/form-data; boundary=q",
         "--q\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n"
         "Content-Disposition: form-data; name=\"t\"\r\n\r\nv\r\n--q--\r\n",
         {"multipart/form-data", {Text("t", "v")}}},
        {"headers without their blank line",
         "multipart/form-data; boundary=q",
         part("q", "a", "1") + "--q\r\nContent-Disposition: form-data; name=\"b\"\r\n",
         {"multipart/form-data", {Text("a", "1")}}},
    });
}

TEST(PostBody, MultipartNamesAreReadAsTheEngineWritesThem) {
    // Wraps one disposition in a complete body whose only part has the value "v", so that the
    // header alone varies between cases.
    const auto one = [](const std::string& disposition) {
        return "--q\r\nContent-Disposition: " + disposition + "\r\n\r\nv\r\n--q--\r\n";
    };
    const std::string type = "multipart/form-data; boundary=q";
    // Only %22, %0D and %0A are turned back; "100%25" keeps its %25, unlike in a urlencoded body.
    // A filename counts only as a parameter of its own, so the same words inside a quoted name do
    // not make the field a file. A file part without a Content-Type has an empty type.
    ExpectForms({
        {"escaped quote and line breaks",
         type,
         one("form-data; name=\"a%22b%0D%0Ac\""),
         {"multipart/form-data", {Text("a\"b\r\nc", "v")}}},
        {"other escapes stay",
         type,
         one("form-data; name=\"100%25\""),
         {"multipart/form-data", {Text("100%25", "v")}}},
        {"a name that mentions a filename is no file",
         type,
         one("form-data; name=\"x; filename=y.txt\""),
         {"multipart/form-data", {Text("x; filename=y.txt", "v")}}},
        {"a name with filename= in it is no file",
         type,
         one("form-data; name=\"filename=y\""),
         {"multipart/form-data", {Text("filename=y", "v")}}},
        {"parameter names in any case",
         type,
         one("form-data; NAME=\"a\"; FileName=\"f\""),
         {"multipart/form-data", {File("a", "v", "f", "")}}},
        {"escaped file name",
         type,
         one("form-data; name=\"a\"; filename=\"my %22best%22.txt\""),
         {"multipart/form-data", {File("a", "v", "my \"best\".txt", "")}}},
    });
}

TEST(PostBody, HeaderParameters) {
    struct Case {
        std::string header;
        std::string name;
        // nullopt says the parameter is not there; an empty string says it is there without a
        // value, as in "name=".
        std::optional<std::string> value;
    };
    // A ";" inside quotes does not end a parameter, so a filename within a quoted name is not
    // found. A quote left open runs to the end of the header, a piece without "=" is passed over,
    // and spaces around an unquoted value are dropped.
    const Case cases[] = {
        {"form-data; name=\"a\"", "name", "a"},
        {"form-data; name=a; filename=b", "filename", "b"},
        {"form-data;name=a", "name", "a"},
        {"form-data; filename=\"f\"", "name", std::nullopt},
        {"form-data; name=\"a;b=c\"; filename=\"f\"", "filename", "f"},
        {"form-data; name=\"a;filename=c\"", "filename", std::nullopt},
        {"form-data; name=", "name", ""},
        {"form-data; name=\"\"", "name", ""},
        {"form-data; name=\"open", "name", "open"},
        {"form-data; flag; name=a", "name", "a"},
        {"name=a", "name", std::nullopt},  // before any ";" is the header's own value
        {"multipart/form-data; boundary=  spaced  ", "boundary", "spaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(HeaderParameter(c.header, c.name), c.value);
    }
}

}  // namespace
