// The site frame's shared record: the favicon section's texts and jobs, which the Website panel's logo
// and the site loader use too. Created once with the configurator; the loader overwrites it at every load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studio/app/favicon_jobs.h"
#include "studio/config/configurator_records.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

struct SiteState {
    std::string favicon_source;      // the image the current set is made from
    std::string favicon_background;  // handed to the generator
    std::string favicon_default_background;  // the theme's colour, used while the file names none
    FaviconJobs favicon_jobs;
    // The newest favicon action: an answer to an older one is dropped. A generation that settles where the
    // set is made from (From Logo, Browse, a new logo) keeps its source and answer here until it answers,
    // so a background typed meanwhile regenerates from that source and settles it too.
    std::uint64_t favicon_serial = 0;
    std::string favicon_pending_source;
    std::function<void(const std::string&)> favicon_pending_done;
};

}  // namespace Quillmark
