// crestrun --level PATH.json: any level file, wherever it lies and whatever its name, played by
// the built-in driver headless, with its result printed and the player's own progress untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/assets.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;

namespace {

struct ProcessRun {
  int status = -1;
  std::string out;
};

ProcessRun Crestrun(const std::string& args, const fs::path& dataHome) {
  ProcessRun run;
  const std::string command = "XDG_DATA_HOME=\"" + dataHome.string() + "\" \"" + CRESTRUN_EXE + "\" " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.out += buffer.data();
  run.status = pclose(pipe);
  return run;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(PlayLevelFile, AnyLevelFileIsPlayedAndItsResultPrinted) {
  const fs::path dir = test_out::FreshFolder("crestrun-level-file");
  const fs::path folder = dir / "my tracks";
  fs::create_directories(folder);
  const std::string shipped = ReadBytes(engine::Assets::Resolve("levels/level_02.json"));
  std::ofstream(folder / "hills.json", std::ios::binary) << shipped;
  fs::copy_file(engine::Assets::Resolve("levels/level_02.heights.json"), folder / "level_02.heights.json");
  // A level the game cannot use: its second node stands far beside the terrain.
  std::string spoiled = shipped;
  const size_t x = spoiled.find("\"x\":", spoiled.find("\"nodes\""));
  spoiled.replace(x, spoiled.find(',', x) - x, "\"x\": 9000.0");
  std::ofstream(folder / "beside.json", std::ios::binary) << spoiled;

  struct Case {
    const char* name;
    std::string file;
    int exitCode;
    std::string line;  // printed
  };
  const Case cases[] = {
      {"a copy under another name and folder", (folder / "hills.json").string(), 0, "hills.json: finished | drive "},
      {"a missing file", (folder / "nowhere.json").string(), 1, "no level file"},
      {"a level that cannot be played", (folder / "beside.json").string(), 1,
       "beside.json: not finished | no drive ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = Crestrun("--level \"" + c.file + "\" --headless --seed 1", dir / "data");
    EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
  // The player's own store was neither read nor made.
  EXPECT_FALSE(fs::exists(dir / "data" / "crestrun"));
  EXPECT_EQ(ReadBytes(folder / "hills.json"), shipped);
}

// The game started by crestrun-author watch --play begins the level again from its file when
// told to (SIGUSR1), and plays on.
TEST(PlayLevelFile, ASignalStartsTheLevelAgainFromItsFile) {
  const fs::path dir = test_out::FreshFolder("crestrun-level-restart");
  std::ofstream(dir / "hills.json", std::ios::binary) << ReadBytes(engine::Assets::Resolve("levels/level_02.json"));
  fs::copy_file(engine::Assets::Resolve("levels/level_02.heights.json"), dir / "level_02.heights.json");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const std::string data = "XDG_DATA_HOME=" + (dir / "data").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    putenv(const_cast<char*>(data.c_str()));
    const std::string level = (dir / "hills.json").string();
    execl(CRESTRUN_EXE, CRESTRUN_EXE, "--level", level.c_str(), "--headless", "--levels", "2", "--restart-on-signal",
          "--seed", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  FILE* in = fdopen(pipeFds[0], "r");
  std::string out;
  bool signalled = false;
  std::array<char, 512> line{};
  while (fgets(line.data(), static_cast<int>(line.size()), in)) {
    out += line.data();
    // After the first level the handler is surely in place.
    if (!signalled && std::string(line.data()).rfind("level 1 |", 0) == 0) {
      kill(pid, SIGUSR1);
      signalled = true;
    }
  }
  fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(signalled) << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("restarting hills from its file"), std::string::npos) << out;
  EXPECT_NE(out.find("hills.json: finished | drive "), std::string::npos) << out;
}
