// Real-world pages: FormFields lists exactly the fields of every top-level
// form, as an independent reading of the same DOM says: text fields only
// with choices off; with choices on also drop-down lists, radio groups and
// check boxes, and the fields outside forms as one more entry.

#include "corpusreadings.h"
#include "page/formfiller.h"
#include "support/corpus.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

class Corpus : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Corpus, FormFieldsMatchAnIndependentReading) {
    const bool choices = GetParam();
    const QList<CorpusReading> &readings = CorpusReadings();
    ASSERT_EQ(readings.size(), CorpusPageCount)
        << "the corpus is missing at " << CorpusForms.toStdString();
    int formsSeen = 0;
    int choicesSeen = 0;
    for (const CorpusReading &reading : readings) {
        SCOPED_TRACE(reading.page.toStdString());
        HtmlDocument document = reading.document[choices];
        const QVariantMap &expected = reading.independent[choices];
        const QVariantList lists = expected.value("lists").toList();
        ASSERT_EQ(FormCount(document), lists.size());
        for (int f = 0; f < FormCount(document); ++f)
            EXPECT_EQ(FormFields(*GetForm(document, f)), lists[f].toString()) << "form " << f;
        formsSeen += FormCount(document);
        choicesSeen += expected.value("choices").toInt();
    }
    EXPECT_GT(formsSeen, 0);
    EXPECT_EQ(choicesSeen > 0, choices);
    std::cout << "corpus: " << readings.size() << " pages, " << formsSeen << " forms, "
              << choicesSeen << " choices listed\n";
}

INSTANTIATE_TEST_SUITE_P(Choices, Corpus, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "On" : "Off"; });
