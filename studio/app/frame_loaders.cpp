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

void install_frame_loaders(const std::shared_ptr<Configurator>& c) {
    // Kept inside the configurator, so they hold it weakly.
    std::weak_ptr<Configurator> weak = c;
    c->project_frame->show = [weak](const OpenConfig& record) {
        auto self = weak.lock();
        if (!self) return;
        self->project.member_index = 0;
        const std::string path = record.members.empty() ? record.path : record.members.front().config_path;
        load_frame_file(*self, *self->project_frame, path);
    };
    c->project_frame->reload = [weak] {
        auto self = weak.lock();
        if (!self) return;
        const auto& members = self->current.members;
        const std::string path = self->project.member_index < members.size()
                                     ? members[self->project.member_index].config_path
                                     : self->current.path;
        load_frame_file(*self, *self->project_frame, path);
    };
}

}  // namespace Quillmark
