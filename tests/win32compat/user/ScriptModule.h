// A module with resources for the window layer's tests: a resource script
// read from a file, and the files its BITMAP statements name (relative to
// the script's folder), registered with the layer under a module name.
#ifndef KW_TEST_SCRIPT_MODULE_H
#define KW_TEST_SCRIPT_MODULE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "RcTemplate.h"
#include "Win32CompatHost.h"

namespace kwtest {

class ScriptModule {
 public:
  ScriptModule() = default;
  ScriptModule(const ScriptModule&) = delete;
  ScriptModule& operator=(const ScriptModule&) = delete;
  ~ScriptModule() { win32compat::SetResourceModule(nullptr); }

  // Reads the script and its bitmaps and makes them the layer's module with
  // resources, named name. False (see Error) when a file cannot be read or
  // the script does not parse.
  bool Load(const std::string& scriptPath, const char* name) {
    std::string text;
    if (!Read(scriptPath, &text)) return false;
    win32compat::rc::Script script;
    if (!win32compat::rc::Parse(text.data(), text.size(), &script, &error_)) return false;
    std::string folder = scriptPath.substr(0, scriptPath.find_last_of('/') + 1);
    contents_.push_back(text);
    for (const win32compat::rc::Bitmap& b : script.bitmaps) {
      std::string bytes;
      if (!Read(folder + b.file, &bytes)) return false;
      contents_.push_back(bytes);
      names_.push_back(b.file);
    }
    for (size_t i = 0; i < names_.size(); ++i)
      files_.push_back(File(names_[i].c_str(), contents_[i + 1]));
    moduleNames_[0] = name;
    module_.names = moduleNames_;
    module_.script = File(scriptPath.c_str(), contents_[0]);
    script_ = scriptPath;
    module_.script.name = script_.c_str();
    module_.files = files_.data();
    module_.fileCount = (int)files_.size();
    win32compat::SetResourceModule(&module_);
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  static win32compat::ResourceFile File(const char* name, const std::string& bytes) {
    return {name, reinterpret_cast<const unsigned char*>(bytes.c_str()), bytes.size()};
  }

  bool Read(const std::string& path, std::string* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
      error_ = "cannot read " + path;
      return false;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;) out->append(buffer, n);
    fclose(f);
    return true;
  }

  std::string error_;
  std::string script_;
  std::vector<std::string> contents_;  // the script, then each bitmap file
  std::vector<std::string> names_;
  std::vector<win32compat::ResourceFile> files_;
  const char* moduleNames_[2] = {nullptr, nullptr};
  win32compat::ResourceModule module_ = {};
};

}  // namespace kwtest

#endif
