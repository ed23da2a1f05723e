// Helpers of the template engine's tests.
#include "template_test_util.h"

#include "site/template/environment.h"

namespace templatetest {

using Quillmark::Templates::Environment;

std::string render(const std::string& text, const nlohmann::json& data) {
    Environment env;
    return env.render(text, data);
}

// Catches only the template engine's Error, so an exception of another type passes through to the
// calling test. The rendered text is thrown away; only the failure message matters.
std::string error_of(const std::string& text, const nlohmann::json& data) {
    try {
        Environment env;
        env.render(text, data);
    } catch (const Quillmark::Templates::Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace templatetest
