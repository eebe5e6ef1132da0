/*
 * Waits in a loop for a key or click, folds letters to upper case, turns Enter into the question's
 * default answer and shows help on F1, then returns once the key counts as an answer.
 */
#include "uilib/yes_no_question.h"

#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

int upper_case(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

bool ask_yes_no(const YesNoQuestion& question) {
    for (;;) {
        int key = upper_case(read_key_or_click({.regions = question.answers}));
        if (key == key::enter && question.enter == EnterAnswers::yes) key = 'Y';
        if (key == key::enter && question.enter == EnterAnswers::no) key = 'N';
        if (key == key::f1 && question.help)
            show_help(question.help->topic, question.help->fg, question.help->bg, question.help->highlight_fg);
        if (key == 'Y') return true;
        // With any_key_answers F1 also ends here, once its help page has closed.
        if (key == 'N' || question.any_key_answers) return false;
    }
}
