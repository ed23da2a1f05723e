// The site frame's shared records: the favicon texts and jobs, the card targets behind the projects and
// socials lists, and the Add Social dialog's icon. Created once with the configurator; the loaders
// overwrite them at every load.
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

struct SocialTarget {
    std::string url;
    std::string label;
};

struct ProjectCardTarget {
    std::string config;  // the family lead's configuration path
    std::string title;
    std::vector<ConfigMember> members;
};

// What each list entry of the last load stands for, by entry id.
struct CardTargets {
    std::map<std::string, ProjectCardTarget> projects;
    std::map<std::string, SocialTarget> socials;
    std::map<std::string, std::string> orphans;  // configuration reference
};

struct SiteState {
    std::string favicon_source;      // the image the current set is made from
    std::string favicon_background;  // handed to the generator
    std::string favicon_default_background;  // the theme's colour, used while the file names none
    CardTargets cards;
    std::string social_icon;   // the Add Social dialog's icon choice ("/images/..." or empty)
    FaviconJobs favicon_jobs;
    // The newest favicon action: an answer to an older one is dropped. A generation that settles where the
    // set is made from (From Logo, Browse, a new logo) keeps its source and answer here until it answers,
    // so a background typed meanwhile regenerates from that source and settles it too.
    std::uint64_t favicon_serial = 0;
    std::string favicon_pending_source;
    std::function<void(const std::string&)> favicon_pending_done;
};

}  // namespace Quillmark
