// Runs step files against the host: host calls, composer commands and tree items, answers
// for dialogs and message boxes, and points where a scene takes a picture.
#ifndef SH_RUN_H
#define SH_RUN_H

#include <string>
#include <vector>

#include "sh_host.h"
#include "sh_steps.h"

struct ShRunOptions {
  // Where "shot NAME" leaves NAME.shot and waits until a scene has taken the picture and
  // deleted it; empty: shots are only journalled.
  std::string shotsFolder;
  unsigned shotTimeoutMs = 60000;
};

// Parses and runs the text; a malformed step runs nothing and error names its line.
bool shRunStepText(ShHost& host, const std::string& text, const ShRunOptions& options,
                   std::string* error);
void shRunSteps(ShHost& host, const std::vector<ShStep>& steps, const ShRunOptions& options);

#endif
