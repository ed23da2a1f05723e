#include "docengine/doc_engine.h"

namespace Quillmark {

// Placeholder bodies until the output steps land.
void DocEngine::write_api_docs() {}
void DocEngine::write_topics() {}
void DocEngine::write_readme() {}
void DocEngine::write_license() {}

}  // namespace Quillmark
