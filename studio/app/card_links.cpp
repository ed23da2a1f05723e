// Card links.
#include "studio/app/card_links.h"

namespace Quillmark {
namespace {

// Decides whether an address may go to the desktop, and hands it over if so. open_card_link asks
// is_card_link, which scans the whole text for refused bytes, lowercases the scheme and sends the
// remainder of an http or https address to valid_authority for its host and port. The letter and
// digit tests compare plain ASCII ranges, so the answer does not depend on the locale. No state is
// kept between calls.
char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool is_alpha(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The limit of five digits keeps value at 99999 or less, so the sum cannot overflow before the
// range test: "65535" passes, "65536" and an empty port do not.
bool valid_port(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char ch : port) {
        if (!is_digit(ch)) return false;
        value = value * 10 + (ch - '0');
    }
    return value <= 65535;
}

// "//" and a host (a name, an IPv4 address or a bracketed IPv6 address) with an optional port, before the
// path, query or fragment.
bool valid_authority(const std::string& rest) {
    if (rest.rfind("//", 0) != 0) return false;
    // The search starts after the two slashes: "//host:80/a?b" gives end 9, so the authority is
    // the 7 characters "host:80".
    const std::size_t end = rest.find_first_of("/?#", 2);
    std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string host, port;
    bool has_port = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // A bracket that never closes is refused, and so is "[]", where close is 1 and no address
        // lies between.
        if (close == std::string::npos || close == 1) return false;
        for (std::size_t i = 1; i < close; ++i)
            if (!(is_digit(authority[i]) || std::string("abcdefABCDEF:.").find(authority[i]) != std::string::npos)) return false;
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        has_port = !after.empty();
        port = has_port ? after.substr(1) : "";
        return !has_port || valid_port(port);
    }
    // Splitting at the first colon leaves any later one in the port, where valid_port refuses it:
    // "a:b:80" has the port "b:80".
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    has_port = colon != std::string::npos;
    if (has_port) port = authority.substr(colon + 1);
    if (host.empty() || (has_port && !valid_port(port))) return false;
    for (char ch : host)
        if (!(is_alpha(ch) || is_digit(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '%' ||
              static_cast<unsigned char>(ch) >= 0x80))  // names in UTF-8 too
            return false;
    return true;
}

}  // namespace

bool is_card_link(const std::string& url, bool allow_mailto) {
    // Read as unsigned, bytes from 0x80 up stay above 0x20; as a signed char they would be
    // negative and every UTF-8 name would be refused.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f || ch == '\\') return false;
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) scheme += lower(url[i]);
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return valid_authority(rest);
    if (allow_mailto && scheme == "mailto") return rest.find('@') != std::string::npos && rest.rfind("//", 0) != 0;
    return false;
}

bool open_card_link(Lumora::VApp& app, const std::string& url, bool allow_mailto) {
    if (!app.open_url_handler || !is_card_link(url, allow_mailto)) return false;
    app.open_url_handler(url);
    return true;
}

}  // namespace Quillmark
