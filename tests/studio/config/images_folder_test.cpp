// Picked images brought into a site's images folder: nothing there is ever replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "studio/config/asset_paths.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

TEST(ImagesFolder, APickedImageNeverReplacesAnotherOfTheSameName) {
    TempDir dir;
    const fs::path images = dir / "site" / "images";
    write_file(dir / "pick" / "logo.png", "new");
    write_file(images / "logo.png", "old");
    write_file(images / "logo-2.png", "older");
    const std::string folder = images.string(), picked = (dir / "pick" / "logo.png").string();

    // The first free name takes the copy; the two files already there keep their bytes.
    EXPECT_EQ(copy_file_into_dir(folder, picked), (images / "logo-3.png").string());
    EXPECT_EQ(read_file(images / "logo.png"), "old");
    EXPECT_EQ(read_file(images / "logo-2.png"), "older");
    EXPECT_EQ(read_file(images / "logo-3.png"), "new");
    // Picked again: the copy with the same bytes is reused, nothing more is copied.
    EXPECT_EQ(copy_file_into_dir(folder, picked), (images / "logo-3.png").string());
    EXPECT_FALSE(fs::exists(images / "logo-4.png"));
    // A file of the folder itself, named through another spelling, stays as it is.
    EXPECT_EQ(copy_file_into_dir(folder, (images / ".." / "images" / "logo.png").string()),
              (images / "logo.png").string());
    // Same name and same bytes counts as the same image.
    write_file(dir / "pick" / "same.svg", "<svg/>");
    write_file(images / "same.svg", "<svg/>");
    EXPECT_EQ(copy_file_into_dir(folder, (dir / "pick" / "same.svg").string()), (images / "same.svg").string());
    // A folder in the way of the name counts as taken; a name without extension gets its number too.
    fs::create_directories(images / "mark");
    write_file(dir / "pick" / "mark", "m");
    EXPECT_EQ(copy_file_into_dir(folder, (dir / "pick" / "mark").string()), (images / "mark-2").string());
    // A folder made when missing; failures give the empty text.
    EXPECT_EQ(copy_file_into_dir((dir / "fresh" / "images").string(), picked),
              (dir / "fresh" / "images" / "logo.png").string());
    EXPECT_EQ(copy_file_into_dir(folder, (dir / "pick" / "missing.png").string()), "");
    EXPECT_EQ(copy_file_into_dir(folder, (dir / "pick").string()), "");
    write_file(dir / "blocker", "a file where a folder should be");
    EXPECT_EQ(copy_file_into_dir((dir / "blocker").string(), picked), "");
}

}  // namespace
