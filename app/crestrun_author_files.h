#pragma once
// OutputFiles: the files of one authoring run, replaced together or not at all. Each file is
// first written in full to a temporary file beside its target; only when every one of them is
// written are they moved over their targets, in the order they were added. A move that fails
// puts the targets already replaced back as they were, so a failed run never leaves new heights
// beside old placed objects.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace crestrun_author {

class OutputFiles {
 public:
  // Writes the file's contents to the path it is given (a temporary file); false on failure.
  using Writer = std::function<bool(const std::filesystem::path&)>;

  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  // Removes the temporary files of a set that was never committed.
  ~OutputFiles();

  void Add(const std::filesystem::path& target, Writer write);
  // A target that already holds exactly these bytes is left alone.
  void Add(const std::filesystem::path& target, std::string bytes);

  // True when every target was replaced. Otherwise false, every target as it was before and
  // the reason (naming the file) in *error.
  bool Commit(std::string* error);

  // For tests: the move with this index (0 = the first target) fails as if the file system
  // refused it.
  int failMoveForTesting = -1;

 private:
  struct Entry {
    std::filesystem::path target, temporary, backup;
    Writer write;
    bool existed = false;
    bool moved = false;
  };
  void RemoveScratch();

  std::vector<Entry> m_entries;
};

}  // namespace crestrun_author
