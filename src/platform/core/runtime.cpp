#include "platform/core/runtime.h"

namespace kingfall {

namespace {

// The save file in the claimed folder, once it is claimed; nowhere, where the folder may not be
// saved in, as where another copy holds it.
std::function<SaveFile()> claimedFile(FolderClaim& claim, const Console& console,
                                      const std::string& saveFileName) {
  return [&claim, console, saveFileName] {
    const ClaimedFolder& claimed = claim.await();
    if (!claimed.mayBeSavedIn()) return SaveFile{std::nullopt, console};
    return SaveFile{*claimed.documents / saveFileName, console, &*claimed.lock};
  };
}

}  // namespace

Runtime::Runtime(const Host& host, const ScreenConfig& config, const std::string& saveFileName)
    : screen(config),
      console(host.console),
      data(host.documentsClaim
               ? Record{claimedFile(*host.documentsClaim, host.console, saveFileName), host.notice}
               : Record{SaveFile{host.documents ? std::optional{*host.documents / saveFileName}
                                                : std::nullopt,
                                 host.console, host.documentsLock},
                        Record::Writing::onItsOwnThread, host.notice}),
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
