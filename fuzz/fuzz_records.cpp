// Site and profile records read from arbitrary bytes: nothing is read outside
// the record, and whatever a record reads as is saved and read back unchanged.

#include "fuzzsupport.h"
#include "global/clock.h"
#include "global/records.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The record sits alone on the heap, so reading past it trips ASan.
template <typename Record> std::unique_ptr<Record> RecordFrom(const uint8_t *data, size_t size) {
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    std::memcpy(record.get(), data, std::min(size, sizeof(Record)));
    return record;
}

// Equal, with the day number compared bit for bit (a record may hold a NaN).
bool SameSite(TStringsite a, TStringsite b) {
    if (std::memcmp(&a.submitted, &b.submitted, sizeof a.submitted) != 0)
        return false;
    a.submitted = b.submitted = 0;
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        const auto record = RecordFrom<TSiteFileRecord>(data + 1, size - 1);
        const TStringsite site = SiteFromRecord(*record);
        // Any day read is one a log line can hold and read back.
        FUZZ_CHECK(IsUsableDay(site.submitted) || site.submitted == 0);
        FUZZ_CHECK(SameSite(SiteFromRecord(SiteToRecord(site)), site));
    } else {
        const auto record = RecordFrom<TProfileFileRecord>(data + 1, size - 1);
        const TStringprofile profile = ProfileFromRecord(*record);
        FUZZ_CHECK(ProfileFromRecord(ProfileToRecord(profile)) == profile);
    }
    return 0;
}
