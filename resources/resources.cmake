# Embedded art and fonts.
#
# The skin images are drawn by our own generator (tools/make_skin_images.cpp) at build time and
# embedded with juce_add_binary_data together with the Liberation Sans fonts. JUCE checks at
# configure time that every input exists, so a fresh build folder gets empty stand-ins that the
# generator overwrites before the binary data is compiled. The code finds each image by name
# (SkinData::getNamedResource).

set(MORVIK_SKIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/skin)

# Every image the generator writes; the tests check each one's size.
set(MORVIK_SKIN_IMAGES
    knob_strip.png large_knob_strip.png value_bar.png switch_on.png switch_off.png led_sheet.png
    envelope_screen.png white_key.png white_key_down.png black_key.png black_key_down.png
    panel_oscillators.png panel_mixer.png panel_texture.png panel_filter.png panel_output.png
    panel_envelopes.png panel_effect.png panel_reverb.png panel_lfo.png panel_mod_slot.png
    panel_clock.png panel_arpeggiator.png panel_glide.png panel_unison.png panel_sequencer.png
    panel_blank.png synth_logo.png bank_view_logo.png
    lcd.png led_sprite.png seven_seg_digits.png seven_seg_frame.png zoom_box.png zoom_grip.png
    button_bg_16.png button_bg_18.png button_bg_20.png button_bg_22.png
    lib_button_body.png lib_button_end.png
    title_bar.png wheel_well.png velocity_plate.png wheel_strip.png octave_keyboard.png
    close_box.png grid_row.png grid_thumb.png
    scroll_left.png scroll_right.png scroll_up.png scroll_down.png scroll_thumb_h.png scroll_thumb_v.png
    list_thumb.png
    window_buttons.png
    check_off.png check_on.png check_pressed.png check_box_pair.png
    about_background.png about_emblem.png scroll_band.png
    seq_play_switch.png
    rate_slider_face.png rate_slider_pressed.png)

# Debian: fonts-liberation2 (SIL Open Font License).
set(MORVIK_FONT_DIR "/usr/share/fonts/truetype/liberation2" CACHE PATH "Folder holding LiberationSans-Regular.ttf and LiberationSans-Bold.ttf")
set(MORVIK_FONT_REGULAR ${MORVIK_FONT_DIR}/LiberationSans-Regular.ttf)
set(MORVIK_FONT_BOLD ${MORVIK_FONT_DIR}/LiberationSans-Bold.ttf)

foreach(font IN ITEMS ${MORVIK_FONT_REGULAR} ${MORVIK_FONT_BOLD})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "Missing ${font}: install the fonts-liberation2 package or set MORVIK_FONT_DIR")
    endif()
endforeach()

pkg_check_modules(MORVIK_FREETYPE REQUIRED IMPORTED_TARGET freetype2)

add_executable(morvik_make_skin_images tools/make_skin_images.cpp)
target_link_libraries(morvik_make_skin_images PRIVATE PkgConfig::MORVIK_FREETYPE PkgConfig::MORVIK_IMAGE_LIBS)
# Drawing runs at build time on every fresh build: keep it optimised even in debug builds,
# and free of sanitizers.
target_compile_options(morvik_make_skin_images PRIVATE -O2 -fno-sanitize=all)
target_link_options(morvik_make_skin_images PRIVATE -fno-sanitize=all)

set(skin_paths)
foreach(image IN LISTS MORVIK_SKIN_IMAGES)
    list(APPEND skin_paths ${MORVIK_SKIN_DIR}/${image})
    if(NOT EXISTS ${MORVIK_SKIN_DIR}/${image})
        file(WRITE ${MORVIK_SKIN_DIR}/${image} "")
    endif()
endforeach()

add_custom_command(
    OUTPUT ${skin_paths}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVIK_SKIN_DIR}
    COMMAND morvik_make_skin_images ${MORVIK_SKIN_DIR} ${MORVIK_FONT_REGULAR} ${MORVIK_FONT_BOLD}
    DEPENDS morvik_make_skin_images ${MORVIK_FONT_REGULAR} ${MORVIK_FONT_BOLD}
    COMMENT "Drawing the skin images"
    VERBATIM)

juce_add_binary_data(morvik_resources
    HEADER_NAME SkinData.h
    NAMESPACE SkinData
    SOURCES ${skin_paths} ${MORVIK_FONT_REGULAR} ${MORVIK_FONT_BOLD})

# JUCE's rule only watches the list of inputs; make it watch their contents too. Its tool leaves
# unchanged outputs untouched, which would rerun the rule on every build: stamp them afterwards.
set(binary_data_dir ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_morvik_resources/JuceLibraryCode)
set(binary_data_outputs ${binary_data_dir}/SkinData.h)
list(LENGTH skin_paths count)
math(EXPR count "${count} + 2")
foreach(index RANGE 1 ${count})
    list(APPEND binary_data_outputs ${binary_data_dir}/BinaryData${index}.cpp)
endforeach()

add_custom_command(
    OUTPUT ${binary_data_dir}/BinaryData1.cpp
    APPEND
    COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${binary_data_outputs}
    DEPENDS ${skin_paths} ${MORVIK_FONT_REGULAR} ${MORVIK_FONT_BOLD})

# The art is looked up by name through panel/SkinArt.cpp, the one file that sees the generated
# header; the core library's other compile flags stay as they are.
set_target_properties(morvik_resources PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ""
    POSITION_INDEPENDENT_CODE ON)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/panel/SkinArt.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_morvik_resources/JuceLibraryCode
    OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_morvik_resources/JuceLibraryCode/SkinData.h)

unset(skin_paths)
unset(binary_data_dir)
unset(binary_data_outputs)
