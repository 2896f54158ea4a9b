// Reading data files: JSON with comments, parse errors as values with their line and column.
#include <filesystem>
#include <fstream>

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

// A parse message quotes the text it stopped at; bytes that are not printable (a PNG read by mistake) are
// written as \xNN so the log line stays readable.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            out += fmt::format("\\x{:02X}", u);
        }
    }
    return out;
}

bool ReadRegularFile(const std::string& fullPath, const std::string& file, std::string& text,
                     LoadError& err) {
    // Looked at first: a FIFO would block the read and a device (/dev/zero) never ends.
    std::error_code ec;
    const auto status = std::filesystem::status(fullPath, ec);
    if (ec || !std::filesystem::exists(status)) {
        err = {file, "", "", "cannot open file"};
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        err = {file, "", "", "not a regular file"};
        return false;
    }
    const std::string tooLarge =
        fmt::format("larger than {} MB; no data file is that big", SceneLoader::kMaxFileBytes >> 20);
    if (std::filesystem::file_size(fullPath, ec) > SceneLoader::kMaxFileBytes && !ec) {
        err = {file, "", "", tooLarge};
        return false;
    }
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        err = {file, "", "", "cannot open file"};
        return false;
    }
    // Read in pieces up to one byte past the cap, so a file that grows meanwhile is still caught.
    char piece[64 * 1024];
    text.clear();
    while (text.size() <= SceneLoader::kMaxFileBytes && in.read(piece, sizeof piece).gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    if (text.size() > SceneLoader::kMaxFileBytes) {
        err = {file, "", "", tooLarge};
        return false;
    }
    return true;
}

}  // namespace

bool SceneLoader::ReadJsonFile(const std::string& fullPath, const std::string& file, Json& out,
                               LoadError& err) {
    std::string text;
    if (!ReadRegularFile(fullPath, file, text, err)) return false;
    ParseHandler handler(out);
    const bool ok = Json::sax_parse(text, &handler, Json::input_format_t::json, true, true);
    if (!ok || out.is_discarded()) {
        err = {file, "", "",
               "malformed JSON: " + (handler.message.empty() ? "unreadable" : Printable(handler.message))};
        out = Json();
        return false;
    }
    return true;
}

}  // namespace engine
