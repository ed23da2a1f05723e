// Frame loaders.
#include "studio/app/frame_loaders.h"

#include "studio/app/text_view.h"
#include "studio/config/file_replace.h"

namespace Quillmark {

void load_frame_file(Configurator& c, Shell& frame, const std::string& path) {
    EditState& e = c.edits;
    e.path = path;
    e.raw_text = read_file_bytes(path).value_or(std::string());
    e.config_edits.clear();
    e.source_edits.clear();
    e.reported_failure.clear();
    ++e.revision;
    set_field_text(c.app, frame.text_editor_path, e.raw_text);
    set_text_status(c.app, frame, "Clean", "");
}

}  // namespace Quillmark
