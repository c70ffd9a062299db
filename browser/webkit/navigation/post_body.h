#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields of a POST body, read back from the bytes a form sent, so that the browser can have
// the engine send the same form again.
namespace browser::navigation {

struct PostField {
    std::string name;   // bytes, in whatever charset the form sent them
    std::string value;  // bytes; a file's contents
    bool file = false;
    std::string filename;  // bytes
    std::string type;      // a file's content type
    friend bool operator==(const PostField&, const PostField&) = default;
};

struct PostForm {
    std::string enctype;  // as a form's enctype attribute takes it
    std::vector<PostField> fields;
    friend bool operator==(const PostForm&, const PostForm&) = default;
};

// The fields of a body of the given content type. A body of no or another type is taken as
// urlencoded, as a POST without a type is sent as one. A multipart body that is cut short or
// damaged keeps the parts before the damage.
PostForm ParsePostBody(std::string_view contentType, std::string_view body);

// The value of parameter `name` (in lower case) of a header value such as
// `form-data; name="a"`; nothing when the parameter is not there. Quoted values end at the next
// quote: the engine writes quotes inside them as %22.
std::optional<std::string> HeaderParameter(std::string_view header, std::string_view name);

}  // namespace browser::navigation
