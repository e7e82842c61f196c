#include "platform/core/runtime.h"

namespace kingfall {

Runtime::Runtime(const Host& host, const ScreenConfig& config, const std::string& saveFileName)
    : screen(config),
      console(host.console),
      data(SaveFile{host.documents ? std::optional{*host.documents / saveFileName} : std::nullopt,
                    host.console, host.documentsLock},
           Record::Writing::onItsOwnThread, host.notice),
      ads(config.content),
      random(host.seed),
      scenes({config.content, data, host.speaker, ads, random, host.font, console, scenes}) {}

void Runtime::frame() {
  data.advance(framePeriod);
  scenes.frame(touches_);
  touches_.clear();
}

void Runtime::playWaitingTouches() {
  if (!touches_.empty()) frame();
}

}  // namespace kingfall
