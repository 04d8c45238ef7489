// Running the maskschedule program as a user runs it, for the tool tests:
// the build installed into a scratch prefix, the program run through the
// shell in a work folder, its exit code and output read back.
//
// An environment variable (MASKSCHEDULE_PROGRAM unless a test names another)
// may give the command that runs the tool instead of the installed program,
// e.g. the Windows build under Wine:
//   "cmake/wine-run.sh build-win64/bin/maskschedule.exe" (words split at
// spaces).
//
// The including test defines KW_CMAKE_COMMAND and KW_BINARY_DIR (the build
// to install).
#ifndef KW_TOOL_RUNNER_H
#define KW_TOOL_RUNNER_H

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kwtest {

namespace fs = std::filesystem;

// What a run of the program left: exit code, standard output and error.
struct Result {
  int code;
  std::string out;
  std::string err;
};

inline std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The exit code of a shell command; -1 when it did not exit by itself.
inline int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Installs the build into work/prefix, the log in work/install.log; the
// exit code of the installation.
inline int InstallInto(const fs::path& work) {
  return Shell(std::string("'") + KW_CMAKE_COMMAND + "' --install '" + KW_BINARY_DIR +
               "' --prefix '" + (work / "prefix").string() + "' >'" +
               (work / "install.log").string() + "' 2>&1");
}

// The installed program in the scratch prefix under work.
inline fs::path InstalledProgram(const fs::path& work) {
  return work / "prefix" / "bin" / "maskschedule";
}

// Whether the environment variable gives another command for the tool.
inline bool Overridden(const char* variable = "MASKSCHEDULE_PROGRAM") {
  const char* given = getenv(variable);
  return given && *given;
}

// The words of the command that runs the tool: those of the variable, or
// the installed program.
inline std::vector<std::string> ProgramWords(const fs::path& work,
                                             const char* variable = "MASKSCHEDULE_PROGRAM") {
  if (!Overridden(variable)) return {InstalledProgram(work).string()};
  std::vector<std::string> words;
  std::istringstream in(getenv(variable));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Words as a shell command line, each one quoted.
inline std::string QuotedLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "'" : " '") + word + "'";
  return line;
}

// Runs a shell command line in folder with no input; its output is kept in
// folder/stdout.txt and folder/stderr.txt and read back.
inline Result RunIn(const fs::path& folder, const std::string& command) {
  const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
  int code = Shell("cd '" + folder.string() + "' && " + command + " >'" + out.string() + "' 2>'" +
                   err.string() + "' </dev/null");
  return Result{code, Read(out), Read(err)};
}

}  // namespace kwtest

#endif
