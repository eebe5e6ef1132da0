#pragma once
// The pop-up notices the GIF and JPEG commands share.
#include <span>
#include <string>
#include <string_view>

#include "shell/picture_size.h"

struct Shell;

// Message 61 in a pop-up box: the picture's first bytes cannot be read.
void unreadable_picture_notice(Shell& shell);

// The three boxes that offer a new comment, by the command and case they serve.
enum class CommentOffer {
    show_not_gif89a,  // Enter and copies on a picture that is not GIF89a
    edit_not_gif89a,  // E on a picture that is not GIF89a
    edit_no_comment,  // E on a GIF89a without a comment
};
// Draws the offer with first_line above message 24 and waits for Y or N; true on Y.
bool offer_new_comment(Shell& shell, CommentOffer offer, std::string_view first_line);

// Message 50 in a pop-up box: the picture holds no comment; waits for a key.
void no_comment_notice(const Shell& shell);

// The size pop-up of S: "Dimensions:" over "W x H"; waits for a key.
void picture_size_notice(const Shell& shell, PictureSize size);

// "NAME already exists" over message 15, yellow on black: the text file a
// comment would be copied into is there already; waits for a key.
void target_exists_notice(const std::string& name);

// A failure on the text file a comment is copied into: headline over the
// system's text for error and message 15, yellow on black; the covered cells
// come back after a key.
void target_error_notice(std::string_view headline, int error);
