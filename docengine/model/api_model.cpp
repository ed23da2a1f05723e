/*
 * Joins parameter types into an overload key: name f, types int and char and qualifier && give
 * "f(int, char) &&".
 */
#include "docengine/model/api_model.h"

namespace Quillmark {

std::string function_signature(const FunctionInfo& function) {
    std::string out = function.name + "(";
    for (std::size_t i = 0; i < function.params.size(); ++i) {
        if (i > 0) out += ", ";
        out += function.params[i].type;
    }
    out += ")";
    return function.ref_qualifier.empty() ? out : out + " " + function.ref_qualifier;
}

}  // namespace Quillmark
