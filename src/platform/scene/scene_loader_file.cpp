// Reading data files: JSON with comments, parse errors as values with their line and column.
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/scene/scene_loader.h"

namespace engine {

std::string LoadError::ToString() const {
    std::string s = file.empty() ? std::string("(no file)") : file;
    if (!objectPath.empty()) s += fmt::format(": object '{}'", objectPath);
    if (!field.empty()) s += fmt::format("{} field '{}'", objectPath.empty() ? ":" : ",", field);
    return s + ": " + message;
}

namespace {

// The DOM builder with the parse error caught as a value: nothing throws, and the message keeps the line.
struct ParseHandler {
    explicit ParseHandler(Json& j) : dom(j, false) {}
    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return dom.number_float(v, s); }
    bool string(std::string& v) { return dom.string(v); }
    bool binary(Json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return dom.start_object(n); }
    bool key(std::string& v) { return dom.key(v); }
    bool end_object() { return dom.end_object(); }
    bool start_array(std::size_t n) { return dom.start_array(n); }
    bool end_array() { return dom.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        message = ex.what();
        if (auto pos = message.find("] "); pos != std::string::npos) message.erase(0, pos + 2);
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<Json> dom;
    std::string message;
};

}  // namespace

bool SceneLoader::ReadJsonFile(const std::string& fullPath, const std::string& file, Json& out,
                               LoadError& err) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        err = {file, "", "", "cannot open file"};
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParseHandler handler(out);
    const bool ok = Json::sax_parse(text.str(), &handler, Json::input_format_t::json, true, true);
    if (!ok || out.is_discarded()) {
        err = {file, "", "", "malformed JSON: " + (handler.message.empty() ? "unreadable" : handler.message)};
        out = Json();
        return false;
    }
    return true;
}

}  // namespace engine
