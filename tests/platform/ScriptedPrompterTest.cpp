#include "platform/ScriptedPrompter.h"
#include <gtest/gtest.h>

using namespace velanu;

TEST(ScriptedPrompter, AnswersInOrderAndRecords)
{
    ScriptedPrompter p;
    PrompterScope scope(p);
    p.answer(mrYes).answerInput("abc").cancel();
    EXPECT_EQ(prompter().MessageDlg("Save?", mtConfirmation, mbYesNoCancel), mrYes);
    std::string v = "old";
    EXPECT_TRUE(prompter().InputQuery("Cap", "Name:", v));
    EXPECT_EQ(v, "abc");
    EXPECT_TRUE(prompter().OpenFile({}).empty());
    // Nothing left queued: the cancelling answer.
    EXPECT_EQ(prompter().MessageDlg("Again?", mtConfirmation, mbYesNoCancel), mrCancel);
    EXPECT_EQ(prompter().MessageDlg("Sure?", mtWarning, mbYes | mbNo), mrNo);
    ASSERT_EQ(p.shown().size(), 5u);
    EXPECT_EQ(p.texts()[0], "Save?");
    EXPECT_TRUE(p.shown()[1].answered);
    EXPECT_FALSE(p.shown()[3].answered);
}
