/*
 * Hands out a reference to one function-local static, so a generator assigned through it reaches
 * later callers.
 */
#include "studio/config/favicon_hook.h"

namespace Quillmark {

FaviconGenerator& favicon_hook() {
    static FaviconGenerator hook;
    return hook;
}

}  // namespace Quillmark
