/*
 * Gives a record its starting values: zero for scores, locks and counts, and 1 for both sound
 * settings.
 */
#include "progress/fields.h"

#include "progress/campaign.h"

namespace kingfall {

void fillRecordDefaults(Record& data) {
  for (const CampaignLevel& level : campaign()) {
    data.setIfAbsent(level.scoreKey, 0);
    // A level's own lockKey may be null, so the locks are reached through the field that its
    // victory opens.
    data.setIfAbsent(unlockKey(level), 0);
  }
  for (const char* count :
       {field::blocksBroken, field::wins, field::loss, field::versusBest, field::customBest}) {
    data.setIfAbsent(count, 0);
  }
  data.setIfAbsent(field::volume, 1);
  data.setIfAbsent(field::music, 1);
}

}  // namespace kingfall
