// The core's operations and class functions that list classes of the
// library's upper layers: each of those layers adds the bodies of its
// classes in its init function (jux_layers.cpp runs it at the root's
// start-up), for example
//
//   jux::op::JuxReset.add<reset_listbox>();   // int16_t reset_listbox(Jux_ListBox *)
//
// Internal to the library.
#pragma once

#include "jux_frame.h"

namespace jux::op {

// Generic append and element access: Window, CtrlGroup (JuxApp), Window
// (JuxAppF), Window, ListBox, LBoxCol (JuxElems), Window (JuxElem).
extern Operation<Dat_hdl> JuxApp;
extern Operation<Dat_hdl> JuxAppF;
extern Operation<int32_t *> JuxElems;
extern Operation<int32_t, Dat_hdl *> JuxElem;

// Reset and Clear: ListBox; ListBox, TextField, EditField.
extern Operation<> JuxReset;
extern Operation<> JuxClear;

// Sizes: Window, PixMap; Screen, Window; Window (one body).
extern Operation<int32_t *, int32_t *> JuxGetSizeXY;
extern Operation<Jux_bounds *> JuxGetSizeEff;
extern SingleOperation<Jux_bounds> JuxSetSizeRect;

// Positional operations: the ListBox.
extern Operation<Jux_pos *, int16_t *> JuxFirst;
extern Operation<Jux_pos *, int16_t *> JuxLast;
extern Operation<Jux_pos *, int16_t *> JuxIsValidPos;
extern Operation<Jux_pos *, int16_t *> JuxNext;
extern SingleOperation<Jux_pos *, int16_t *> JuxNextCol;
extern SingleOperation<Jux_pos *, int16_t *> JuxPrevCol;
extern Operation<Jux_pos *, uint32_t *> JuxGet;

// The object a list-box cell shows: LBoxObj (one body).
extern SingleOperation<Dat_hdl *> JuxGetTheObj;

}  // namespace jux::op

namespace jux {

// The Window's fonts: font 1 to 6 of a Window's record into *out.
extern ClassFunction<int16_t, Dat_hdl *> window_font;

}  // namespace jux
