/*
 * Adding a target only queues it; the disk is untouched until Commit walks the queue in three
 * passes: write and flush the temporaries, keep the old contents under backup names, then rename
 * the temporaries over the targets. A failure in the first two passes leaves only scratch files to
 * delete, while one in the third is rolled back from the backups. Commit empties the queue whether
 * it succeeds or fails.
 */
#include "app/crestrun_author_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace crestrun_author {

namespace fs = std::filesystem;

namespace {

// Beside the target, so that the move stays on one file system and is a plain rename.
fs::path Scratch(const fs::path& target, const char* kind) {
  // With process id 812, kind "new" and target out/a.json this gives out/.a.json.new-812; the id
  // keeps two processes from sharing a scratch file.
  return target.parent_path() / ("." + target.filename().string() + "." + kind + "-" + std::to_string(::getpid()));
}

// The new contents reach the disk before they replace the old ones.
bool Flush(const fs::path& path) {
  // fsync works on the file, not on one descriptor's writes, so a read-only reopen is enough once
  // the writer has finished.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

OutputFiles::~OutputFiles() { RemoveScratch(); }

void OutputFiles::Add(const fs::path& target, Writer write) {
  Entry e;
  e.target = target;
  e.temporary = Scratch(target, "new");
  e.backup = Scratch(target, "old");
  e.write = std::move(write);
  m_entries.push_back(std::move(e));
}

void OutputFiles::Add(const fs::path& target, std::string bytes) {
  // A file that would not change is not touched: a watcher of the folder sees only real edits.
  std::error_code ec;
  // Comparing sizes first avoids reading a file that must differ. Two empty files count as equal,
  // since reading zero bytes succeeds.
  if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == bytes.size() && !ec) {
    std::ifstream in(target, std::ios::binary);
    std::string current(bytes.size(), '\0');
    if (in.read(current.data(), static_cast<std::streamsize>(current.size())) && current == bytes) return;
  }
  Add(target, [bytes = std::move(bytes)](const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    // The state is taken after the flush, so a full disk counts as a failed write.
    return static_cast<bool>(out);
  });
}

void OutputFiles::RemoveScratch() {
  std::error_code ec;
  for (const Entry& e : m_entries) {
    // Errors are ignored because a missing file is normal here: a moved temporary no longer exists
    // under this name.
    fs::remove(e.temporary, ec);
    fs::remove(e.backup, ec);
  }
}

bool OutputFiles::Commit(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    RemoveScratch();
    m_entries.clear();
    return false;
  };
  std::error_code ec;
  for (Entry& e : m_entries) {
    if (fs::exists(e.target, ec) && !fs::is_regular_file(e.target, ec))
      return fail(e.target.string() + " is not a file; nothing written");
    if (!e.write(e.temporary) || !fs::is_regular_file(e.temporary, ec) || !Flush(e.temporary))
      return fail(e.target.string() + " cannot be written (" + e.temporary.string() + "); nothing written");
  }
  // The old contents stay reachable until every move went through.
  for (Entry& e : m_entries) {
    e.existed = fs::exists(e.target, ec);
    if (!e.existed) continue;
    // A leftover backup of the same name would make the hard link fail. The link keeps the old
    // contents reachable because the later rename replaces the name, not the data.
    fs::remove(e.backup, ec);
    fs::create_hard_link(e.target, e.backup, ec);
    // Some file systems have no hard links; the copy then sets ec afresh, so only its own failure
    // ends the commit.
    if (ec) fs::copy_file(e.target, e.backup, fs::copy_options::overwrite_existing, ec);
    if (ec)
      return fail(e.target.string() + " cannot be kept while it is replaced: " + ec.message() + "; nothing written");
  }
  for (size_t i = 0; i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    ec.clear();
    if (static_cast<int>(i) == failMoveForTesting)
      ec = std::make_error_code(std::errc::io_error);
    else
      fs::rename(e.temporary, e.target, ec);
    if (!ec) {
      e.moved = true;
      continue;
    }
    const std::string why = e.target.string() + " cannot be replaced: " + ec.message();
    std::string unrestored;
    // Only entries before i have been moved. If index 2 fails, targets 0 and 1 are restored and
    // target 2 still holds its old contents. A target that did not exist before is deleted
    // instead.
    for (size_t k = 0; k < i; ++k) {
      Entry& done = m_entries[k];
      std::error_code undo;
      if (done.existed)
        fs::rename(done.backup, done.target, undo);
      else
        fs::remove(done.target, undo);
      if (undo) unrestored += (unrestored.empty() ? "" : ", ") + done.target.string();
    }
    if (!unrestored.empty()) return fail(why + "; could not put back " + unrestored);
    return fail(why + "; nothing written");
  }
  RemoveScratch();
  m_entries.clear();
  return true;
}

}  // namespace crestrun_author
