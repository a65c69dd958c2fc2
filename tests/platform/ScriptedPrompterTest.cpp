/*
 * Queues answers on a scripted prompter, opens dialogs through prompter() and checks both what
 * came back and what was recorded. While the PrompterScope lives, prompter() reaches the local p,
 * so the scope has to be made before the first dialog. Answers are used up one per dialog in the
 * order queued, so the dialogs must be opened in that order. A dialog that finds the queue empty
 * is still recorded, but with answered false.
 */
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
    // With no Cancel among the buttons the same empty queue gives mrNo.
    EXPECT_EQ(prompter().MessageDlg("Sure?", mtWarning, mbYes | mbNo), mrNo);
    ASSERT_EQ(p.shown().size(), 5u);
    EXPECT_EQ(p.texts()[0], "Save?");
    EXPECT_TRUE(p.shown()[1].answered);
    EXPECT_FALSE(p.shown()[3].answered);
}

TEST(ScriptedPrompter, RecordsWhatEachDialogWasAsked)
{
    ScriptedPrompter p;
    PrompterScope scope(p);
    p.answerFiles({"/site/a.htm"}).answerFiles({"/site/new.htm"}).answerInput("12");
    FileDialogRequest open;
    open.title = "Open File";
    open.filter = "HTML Files|*.htm";
    open.initialDir = "/site/html";
    open.multiSelect = true;
    EXPECT_EQ(prompter().OpenFile(open), std::vector<std::string>{"/site/a.htm"});
    FileDialogRequest save = open;
    save.title = "Save As";
    save.defaultExt = "htm";
    EXPECT_EQ(prompter().SaveFile(save), std::optional<std::string>("/site/new.htm"));
    std::string line = "1";
    EXPECT_TRUE(prompter().InputQuery("Go to", "Line:", line));
    EXPECT_EQ(prompter().ChooseFolder("Root", "/home/ann"), std::nullopt);

    ASSERT_EQ(p.shown().size(), 4u);
    EXPECT_EQ(p.shown()[0].request.initialDir, "/site/html");
    EXPECT_TRUE(p.shown()[0].request.multiSelect);
    EXPECT_EQ(p.shown()[1].kind, "SaveFile");
    EXPECT_EQ(p.shown()[1].request.defaultExt, "htm");
    // The record keeps the text the query opened with, while line itself has become "12".
    EXPECT_EQ(p.shown()[2].value, "1");
    EXPECT_EQ(line, "12");
    EXPECT_EQ(p.shown()[3].caption, "/home/ann");
    EXPECT_FALSE(p.shown()[3].answered);
}
