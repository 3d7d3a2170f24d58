// The IDE in-process with its main window, for the message list and the
// translation run: the list's lines as texts with their colour and
// picture, and a stream started afresh.
#pragma once

#include "my_ide_fixture.h"
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace my_test {

struct ListLine {
    std::string text;
    bool red = false;
    Dat_hdl pict = 0;
    Dat_hdl shown = 0;
    int16_t pitch_x = 0;
};

class MessageListTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(file_new(&window_));
        list_ = my_app.data->msg_list;
        ASSERT_NE(list_, 0u);
    }
    // The list empty, the stream and the run's error state as at start.
    void fresh() {
        ASSERT_EQ(JuxClear(list_), 1) << log();
        my_print_reset_();
        my_app.data->error_count = 0;
        my_app.data->error_text[0] = 0;
    }
    static std::string text_of(Dat_hdl obj) {
        std::string t(64000, '\0');
        int32_t need = 0;
        if (!obj || !JuxGetText(obj, (int32_t)t.size() - 1, t.data(), &need)) return "?";
        t.resize(std::strlen(t.c_str()));
        return t;
    }
    int32_t count() const {
        int32_t n = -1;
        JuxElems(list_, &n);
        return n;
    }
    ListLine line(int32_t i) const {
        ListLine l;
        Dat_hdl cell = 0, sel = 0;
        uint32_t attr = 0;
        int16_t selected = 0, check = 0;
        if (!JuxGetLBoxObj2(list_, 0, i, &l.shown, &attr, &cell, &l.pict, &sel, &selected, &check)) return l;
        l.text = text_of(l.shown);
        auto *t = l.shown ? static_cast<Jux_Text *>(dat__peek(l.shown)) : nullptr;
        if (t && t->hdr.typeval == JUX_TV_TEXT) {
            l.red = t->colour && t->colour == jux_application.data->red;
            l.pitch_x = t->pitch[0];
        }
        return l;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (int32_t i = 0, n = count(); i < n; ++i) v.push_back(line(i).text);
        return v;
    }
    // A pair's front field.
    static std::string field_text(Dat_hdl f) {
        char buf[512] = {};
        int32_t need = 0;
        JuxGetText(f, sizeof buf - 1, buf, &need);
        return buf;
    }
    static Dat_hdl colour_of(Dat_hdl f) {
        Dat_hdl c = 0;
        JuxGetColor(f, &c);
        return c;
    }

    Dat_hdl window_ = 0;
    Dat_hdl list_ = 0;
};

}  // namespace my_test
