// The credit-check answer: "enough", or the service's refusal in GBK.

#include "core/downloads/tallycheck.h"
#include "core/ports/httpclient.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A successful 200 response whose body is the input, so only the body varies.
    ports::HttpResponse response;
    response.ok = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    QString refusal;
    // `refusal` is read only when the outcome is Refused.
    const auto outcome = downloads::tallyOutcome(response, &refusal);
    fuzz::check(outcome != downloads::TallyOutcome::Failed, "an answer is never \"no answer\"");
    if (outcome == downloads::TallyOutcome::Refused) {
        fuzz::check(refusal != QStringLiteral("enough"), "\"enough\" is never a refusal");
        // Decoding never yields more characters than there were bytes.
        fuzz::check(refusal.size() <= static_cast<qsizetype>(size),
                    "the refusal is no longer than the answer");
    }
    // The same body with `ok` cleared must give Failed. No place for a refusal is passed, so none
    // can be needed on that path.
    response.ok = false;
    fuzz::check(downloads::tallyOutcome(response, nullptr) == downloads::TallyOutcome::Failed,
                "a failed request is \"no answer\" whatever its body");
    return 0;
}
