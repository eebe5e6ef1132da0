/*
 * Carries one showing from start to end: the adapter mode is settled, the request comes from the
 * arguments or the prompts, and the decoder draws the picture onto a canvas. The canvas outlives
 * the decoding, so its palette passes through the key adjustments and the fade to the offer to
 * store it. What was read of the file is kept beside it, for the save to compare with the file on
 * disk.
 */
#include "viewer/viewer_run.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/host/visible_text.h"
#include "uilib/colors.h"
#include "uilib/textui.h"
#include "viewer/adapter_canvas.h"
#include "viewer/adapter_choice.h"
#include "viewer/gif_decoder.h"
#include "viewer/palette_save.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_settings.h"

namespace {

using lumarex::ViewRequest;

// A save that did not happen stays on the screen until the user has seen it.
void show_palette_not_saved(std::string_view reason) {
    // Columns 9 to 70 are 62 wide, and the frame takes one at each side, which leaves 60 for text.
    constexpr size_t widest = 60;
    draw_box(9, 10, 70, 14, color::raised, color::light_gray, 2);
    put_text_at(-1, 11, "The new palette was not saved.", color::black, color::light_gray);
    put_text_at(-1, 12, reason.substr(0, widest), color::black, color::light_gray);
    put_text_at(-1, 13, "Press any key to continue", color::black, color::light_gray);
    wait_key();
}

void offer_palette_save(const ViewRequest& request, const lumarex::PictureAsRead& as_read,
                        lumarex::Palette& palette) {
    hide_cursor(1);
    draw_box(17, 11, 62, 13, color::raised, color::light_gray, 2);
    put_text_at(-1, 12, "Do you wish to save the new palette? (Y/N)", color::black, color::light_gray);
    // Any key but Y is a no.
    if (ask_yes_no({.any_key_answers = true})) {
        const lumarex::PaletteSaveResult saved =
            lumarex::save_palette(request.picture, as_read, palette.target, palette.count);
        if (saved.outcome != lumarex::PaletteSave::saved)
            show_palette_not_saved(lumarex::palette_not_saved_reason(saved));
    }
    hide_cursor(0);
    pc::set_attribute(color::attribute(color::light_gray, color::black));
    pc::clear_window();
}

}  // namespace

int lumarex_main(int argc, char** argv) {
    const std::string settings = lumarex::settings_path(pc::dos::program_path());
    // Comes before settle_adapter_mode, which may put a question and write the settings file.
    if (!lumarex::vga_present()) {
        pc::write_complaint("Lumarex requires a VGA card to run");
        return 0;
    }
    const uint16_t adapter_mode = lumarex::settle_adapter_mode(settings);

    ViewRequest request;
    if (argc < 2) {
        std::optional<ViewRequest> asked = lumarex::ask_for_request();
        if (!asked) return 0;
        request = std::move(*asked);
    } else {
        std::vector<std::string_view> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        request = lumarex::parse_command_line(args);
    }

    lumarex::PictureAsRead as_read;
    lumarex::AdapterCanvas canvas(adapter_mode, request.key_ends);
    lumarex::GifOutcome outcome{};
    {
        // The picture object ends with this block, before save_palette opens the same path for
        // update, so as_read has to be taken inside.
        lumarex::PictureFile picture(request.picture);
        if (!picture) {
            pc::write_complaint("\r\nError opening " + pc::visible_text(request.picture));
            return 0;
        }
        outcome = lumarex::decode_gif_source(picture, canvas, {.fade = request.fade});
        as_read = picture.as_read();
    }
    if (outcome == lumarex::GifOutcome::failed) return 0;

    bool key_ended = outcome == lumarex::GifOutcome::key_pressed;
    // A key that ended the decoding skips the delay and the adjusting alike.
    if (!key_ended) {
        if (request.delay_seconds != 0) {
            canvas.wait_ms(static_cast<uint32_t>(request.delay_seconds) * 1000u);
            key_ended = canvas.key_waiting();
        } else if (!request.stay) {
            // Each key goes to adjust until that returns false; the loop needs no body.
            while (canvas.adjust(wait_key())) {
            }
        }
    }
    // Returns ahead of the fade, leave_graphics and the palette offer, which would take the
    // picture off the screen.
    if (request.stay) return 0;
    // Without /skip the fade out follows a key too, and a key typed during the
    // delay is left to whoever reads next (the shell stops a slide show on it).
    if (request.fade && !(request.key_ends && key_ended)) canvas.fade_out();
    if (request.key_ends) canvas.take_key();
    // Has to come before the offer, whose box and question are drawn as text.
    canvas.leave_graphics();
    if (canvas.palette().changed) offer_palette_save(request, as_read, canvas.palette());
    return 0;
}
