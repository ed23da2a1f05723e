// The receiver of every page writer of the engine. (Placeholder until the page writers land.)
#pragma once

namespace Quillmark {

class DocEngine;

class ApiPageWriter {
public:
    explicit ApiPageWriter(DocEngine* engine) : engine(engine) {}

    DocEngine* engine = nullptr;
};

}  // namespace Quillmark
