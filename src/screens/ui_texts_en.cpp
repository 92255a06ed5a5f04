// The English interface texts, by id.
#include "screens/ui_text_internal.h"

// The position is the id, so an entry inserted or removed in the middle shifts all later texts;
// the trailing numbers help to check this. No entry may be null, because tableEntry falls back to
// this table without a further test; unused ids hold "". Placeholders must keep the order and
// kinds their callers pass: 163 takes a number, a name and a number. Entries 42 to 47 skip
// uiText's formatting, so their callers supply four colour characters and then a text. A hex digit
// directly after an escape such as \x10 would be read as part of it.
const char *const gUiTextsEn[UI_TEXT_COUNT] = {
    "",  // 0
    // main menu item captions
    "BOOT CD",     // 1
    "RESET",       // 2
    "PLAY",        // 3
    "LOAD ROM",    // 4
    "LOAD STATE",  // 5
    "SAVE STATE",  // 6
    "RECORD",      // 7
    "CONFIG",      // 8
    "HELP",        // 9
    "ABOUT",       // 10
    "QUIT",        // 11
    // main menu hints
    "BOOT A CD GAME...",        // 12
    "RESET GAME",               // 13
    "RESUME GAME",              // 14
    "LOAD ROM IMAGE...",        // 15
    "LOAD GAME STATE...",       // 16
    "SAVE GAME STATE...",       // 17
    "RECORD...",                // 18
    "CONFIGURATION...",         // 19
    "MANUAL...",                // 20
    "ABOUT BRELLONVAST...",     // 21
    "ABOUT BRELLONVAST FX...",  // 22
    "QUIT",                     // 23
    "QUIT",                     // 24
    // game-state screens
    "FILE \x10%i  ",  // 25
    "SELECT FILE",    // 26
    "PLAYER %i",      // 27
    // configuration tabs
    "GAMEPAD",    // 28
    "KEYBOARD",   // 29
    "AUDIO",      // 30
    "VIDEO",      // 31
    "PC-ENGINE",  // 32
    "PC-FX",      // 33
    "GUI",        // 34
    // pad panel and GUI options page
    "PC-Engine gamepad",      // 35
    "PC-FX gamepad",          // 36
    "Language : ",            // 37
    "english",                // 38
    "francais",               // 39
    "nihongo",                // 40
    " Background scrolling",  // 41
    // binding-line templates: the caller formats them
    "@  (\x12%c%c%c%cPlayer 1\x1f) %s",  // 42
    "@  (\x12%c%c%c%cPlayer 2\x1f) %s",  // 43
    "@  (\x12%c%c%c%cPlayer 3\x1f) %s",  // 44
    "@  (\x12%c%c%c%cPlayer 4\x1f) %s",  // 45
    "@  (\x12%c%c%c%cPlayer 5\x1f) %s",  // 46
    "@  (\x12%c%c%c%cOption\x1f) %s",    // 47
    // keyboard and gamepad pages
    "CONFIG 1",       // 48
    "CONFIG 2",       // 49
    "HOTROD",         // 50
    "HOTROD SE",      // 51
    "X-ARCADE 1P",    // 52
    "X-ARCADE 2P",    // 53
    "Description :",  // 54
    "Options",        // 55
    "RESET",          // 56
    "Description :",  // 57
    "RESET",          // 58
    // audio page
    "Interpolation",   // 59
    "Noise",           // 60
    "Volume",          // 61
    "PSG",             // 62
    "Channels :",      // 63
    "Level :",         // 64
    "Volume :",        // 65
    "Filter :",        // 66
    "None",            // 67
    "Oversampling",    // 68
    "Linear :",        // 69
    "Cubic :",         // 70
    "MASTER :",        // 71
    "PSG :",           // 72
    "ADPCM :",         // 73
    "CD :",            // 74
    "ADPCM",           // 75
    "Interpolation",   // 76
    "Lowpass filter",  // 77
    "RESET",           // 78
    // video page
    "SCREEN MODE",          // 79
    "FILTER",               // 80
    "ZOOM",                 // 81
    "SCANLINES",            // 82
    "GAMMA",                // 83
    "CONTRAST",             // 84
    "COLOUR",               // 85
    "BRIGHTNESS",           // 86
    "WINDOWED",             // 87
    "DESKTOP",              // 88
    "CUSTOM",               // 89
    "FULLSCREEN",           // 90
    "LINEAR",               // 91
    "BI-LINEAR FILTERING",  // 92
    "HI-RES",               // 93
    "HI-RES FILTERING",     // 94
    "WIDE",                 // 95
    "WIDE SCREEN ZOOM",     // 96
    "FULL",                 // 97
    "FULL SCREEN ZOOM",     // 98
    "FPS",                  // 99
    "FPS COUNTER",          // 100
    "VU-M",                 // 101
    "VOLUME METER",         // 102
    "VSYNC:",               // 103
    "VSYNC MODE 1",         // 104
    "VSYNC MODE 2",         // 105
    "ZOOM x1",              // 106
    "ZOOM x2",              // 107
    "ZOOM x3",              // 108
    "ZOOM x4",              // 109
    "ZOOM x5",              // 110
    "ZOOM x6",              // 111
    "SCREEN RATIO",         // 112
    "RATIO OFF",            // 113
    "4:3 RATIO",            // 114
    "3:2 RATIO",            // 115
    "FULLSCREEN",           // 116
    "RESET",                // 117
    // PC-FX options page
    "CPU clock :",      // 118
    "Input port #1 :",  // 119
    "Input port #2 :",  // 120
    "disable",          // 121
    "auto",             // 122
    "6-button pad",     // 123
    // reset questions and their answers
    "Reset the sound settings|to their default values?",        // 124
    "Reset the video settings|to their default values?",        // 125
    "Reset this keyboard configuration|to its default state?",  // 126
    "Reset this gamepad configuration|to its default state?",   // 127
    "YES|NO",                                                   // 128
    // panel captions and game information labels
    "screenshots",   // 129
    "games",         // 130
    "options",       // 131
    "information",   // 132
    "gamepad",       // 133
    "gamepad %i",    // 134
    "keyboard",      // 135
    "about",         // 136
    "TITLE:",        // 137
    "FORMAT:",       // 138
    "GENRE:",        // 139
    "PUBLISHER:",    // 140
    "DISTRIBUTOR:",  // 141
    "DATE:",         // 142
    // status-bar messages
    "PSG CHANNEL %i ON",                            // 143
    "PSG CHANNEL %i OFF",                           // 144
    "SOUND ON",                                     // 145
    "SOUND OFF",                                    // 146
    "SOUND VOLUME %i",                              // 147
    "SOUND INTERPOLATION OFF",                      // 148
    "OVERSAMPLING SOUND INTERPOLATION ON",          // 149
    "LINEAR SOUND INTERPOLATION ON",                // 150
    "CUBIC SOUND INTERPOLATION ON",                 // 151
    "GAMMA %+i",                                    // 152
    "HIGH-RES MODE ON",                             // 153
    "HIGH-RES MODE OFF",                            // 154
    "FULLSCREEN ZOOM ON",                           // 155
    "FULLSCREEN ZOOM OFF",                          // 156
    "SCREENSHOT SAVED - \"%s\"",                    // 157
    "COULD NOT LOAD STATE FILE #%i - BAD FORMAT!",  // 158
    "COULD NOT LOAD STATE FILE #%i - ERROR!",       // 159
    "COULD NOT SAVE STATE FILE #%i - ERROR!",       // 160
    "GAME STATE #%i LOADED",                        // 161
    "GAME STATE #%i SAVED",                         // 162
    "LOAD GAME STATE #%i - \"%s.bv%i\"",            // 163
    "SAVE GAME STATE #%i - \"%s.bv%i\"",            // 164
    "BACKGROUND LAYER ON",                          // 165
    "BACKGROUND LAYER OFF",                         // 166
    "SPRITE LAYER ON",                              // 167
    "SPRITE LAYER OFF",                             // 168
    "FRAMESKIP %i",                                 // 169
    "FRAMESKIP OFF",                                // 170
    "FPS COUNTER ON",                               // 171
    "FPS COUNTER OFF",                              // 172
    "VOLUME METER ON",                              // 173
    "VOLUME METER OFF",                             // 174
    // boot-CD screen and its system-card choices
    "AUTO MODE",                     // 175
    "USE SYSTEM CARD 1.0",           // 176
    "USE SYSTEM CARD 2.0",           // 177
    "USE SYSTEM CARD 3.0",           // 178
    "USE GAME EXPRESS CARD",         // 179
    "USE QUARN SYSTEM 1.0",          // 180
    "USE QUARN SYSTEM 2.0",          // 181
    "USE QUARN SYSTEM 3.0",          // 182
    "EJECT CD",                      // 183
    "",                              // 184
    "BOOT CD",                       // 185
    "BOOT CD \"%s\"",                // 186
    "BOOT CD \"%s\" - BAD TOC!",     // 187
    "SELECT CD",                     // 188
    "SELECT CD OR SYSTEM CARD",      // 189
    "SELECT SYSTEM CARD ROM IMAGE",  // 190
    "SELECT \"%s\" ...",             // 191
    "OPEN SYSTEM CARD MENU",         // 192
    "CLOSE SYSTEM CARD MENU",        // 193
    "SET SYSTEM CARD PATH...",       // 194
    // long action names
    "",                              // 195
    "BUTTON RUN",                    // 196
    "BUTTON SELECT",                 // 197
    "BUTTON II",                     // 198
    "BUTTON I",                      // 199
    "LEFT",                          // 200
    "DOWN",                          // 201
    "RIGHT",                         // 202
    "UP",                            // 203
    "BUTTON VI",                     // 204
    "BUTTON V",                      // 205
    "BUTTON IV",                     // 206
    "BUTTON III",                    // 207
    "LEFT / RIGHT",                  // 208
    "UP / DOWN",                     // 209
    "UP / RIGHT / DOWN / LEFT",      // 210
    "AUTO FIRE I (15x)",             // 211
    "AUTO FIRE I (10x)",             // 212
    "AUTO FIRE I (5x)",              // 213
    "AUTO FIRE I (2x)",              // 214
    "AUTO FIRE II (15x)",            // 215
    "AUTO FIRE II (10x)",            // 216
    "AUTO FIRE II (5x)",             // 217
    "AUTO FIRE II (2x)",             // 218
    "SLOW MODE",                     // 219
    "TURBO MODE",                    // 220
    "PAUSE",                         // 221
    "SAVE SCREENSHOT",               // 222
    "LOAD STATE #1",                 // 223
    "LOAD STATE #2",                 // 224
    "LOAD STATE #3",                 // 225
    "LOAD STATE #4",                 // 226
    "LOAD STATE #5",                 // 227
    "LOAD STATE #6",                 // 228
    "LOAD STATE #7",                 // 229
    "LOAD STATE #8",                 // 230
    "SAVE STATE #1",                 // 231
    "SAVE STATE #2",                 // 232
    "SAVE STATE #3",                 // 233
    "SAVE STATE #4",                 // 234
    "SAVE STATE #5",                 // 235
    "SAVE STATE #6",                 // 236
    "SAVE STATE #7",                 // 237
    "SAVE STATE #8",                 // 238
    "MAIN MENU",                     // 239
    "LOAD ROM MENU",                 // 240
    "AUDIO CONFIG MENU",             // 241
    "VIDEO CONFIG MENU",             // 242
    "HIGH-RES MODE ON / OFF",        // 243
    "FULLSCREEN ZOOM ON / OFF",      // 244
    "GAMMA INCREASE",                // 245
    "GAMMA DECREASE",                // 246
    "MUTE SOUND",                    // 247
    "SOUND VOLUME INCREASE",         // 248
    "SOUND VOLUME DECREASE",         // 249
    "SOUND INTERPOLATION ON / OFF",  // 250
    "PSG CHANNEL #1 ON / OFF",       // 251
    "PSG CHANNEL #2 ON / OFF",       // 252
    "PSG CHANNEL #3 ON / OFF",       // 253
    "PSG CHANNEL #4 ON / OFF",       // 254
    "PSG CHANNEL #5 ON / OFF",       // 255
    "PSG CHANNEL #6 ON / OFF",       // 256
    "SLOW MODE 30 FPS",              // 257
    "SLOW MODE 20 FPS",              // 258
    "SLOW MODE 15 FPS",              // 259
    "SLOW MODE 12 FPS",              // 260
    "SLOW MODE 10 FPS",              // 261
    "TURBO MODE x2",                 // 262
    "TURBO MODE x3",                 // 263
    "TURBO MODE x4",                 // 264
    "TURBO MODE x5",                 // 265
    "BACKGROUND LAYER ON / OFF",     // 266
    "SPRITE LAYER ON / OFF",         // 267
    "FRAMESKIP 1",                   // 268
    "FRAMESKIP 2",                   // 269
    "FRAMESKIP 3",                   // 270
    "FRAMESKIP 4",                   // 271
    "FRAMESKIP 5",                   // 272
    "FRAMESKIP AUTO",                // 273
    "FPS COUNTER ON / OFF",          // 274
    "VU-METER ON / OFF",             // 275
    "GAMEPAD CONFIG 1",              // 276
    "GAMEPAD CONFIG 2",              // 277
    "KEYBOARD CONFIG 1",             // 278
    "KEYBOARD CONFIG 2",             // 279
    "HOTROD CONFIG",                 // 280
    "HOTROD SE CONFIG",              // 281
    "X-ARCADE 1P CONFIG",            // 282
    "X-ARCADE 2P CONFIG",            // 283
    "RESET GAME",                    // 284
    // short action labels
    "",                          // 285
    "Button Run",                // 286
    "Button Select",             // 287
    "Button II",                 // 288
    "Button I",                  // 289
    "Left",                      // 290
    "Down",                      // 291
    "Right",                     // 292
    "Up",                        // 293
    "Button VI",                 // 294
    "Button V",                  // 295
    "Button IV",                 // 296
    "Button III",                // 297
    "Left / Right",              // 298
    "Up / Down",                 // 299
    "Up / Right / Down / Left",  // 300
    "Auto I",                    // 301
    "Auto I",                    // 302
    "Auto I",                    // 303
    "Auto I",                    // 304
    "Auto II",                   // 305
    "Auto II",                   // 306
    "Auto II",                   // 307
    "Auto II",                   // 308
    "Slow",                      // 309
    "Turbo",                     // 310
    "Pause",                     // 311
    "Screenshot",                // 312
    "Load #1",                   // 313
    "Load #2",                   // 314
    "Load #3",                   // 315
    "Load #4",                   // 316
    "Load #5",                   // 317
    "Load #6",                   // 318
    "Load #7",                   // 319
    "Load #8",                   // 320
    "Save #1",                   // 321
    "Save #2",                   // 322
    "Save #3",                   // 323
    "Save #4",                   // 324
    "Save #5",                   // 325
    "Save #6",                   // 326
    "Save #7",                   // 327
    "Save #8",                   // 328
    "Main Menu",                 // 329
    "Load Menu",                 // 330
    "Audio Menu",                // 331
    "Video Menu",                // 332
    "High-res",                  // 333
    "Fullscreen",                // 334
    "Gamma +",                   // 335
    "Gamma -",                   // 336
    "Mute",                      // 337
    "Volume +",                  // 338
    "Volume -",                  // 339
    "Filter",                    // 340
    "PSG #1",                    // 341
    "PSG #2",                    // 342
    "PSG #3",                    // 343
    "PSG #4",                    // 344
    "PSG #5",                    // 345
    "PSG #6",                    // 346
    "Slow 30fps",                // 347
    "Slow 20fps",                // 348
    "Slow 15fps",                // 349
    "Slow 12fps",                // 350
    "Slow 10fps",                // 351
    "Turbo x2",                  // 352
    "Turbo x3",                  // 353
    "Turbo x4",                  // 354
    "Turbo x5",                  // 355
    "BG Layer",                  // 356
    "SP Layer",                  // 357
    "Frameskip 1",               // 358
    "Frameskip 2",               // 359
    "Frameskip 3",               // 360
    "Frameskip 4",               // 361
    "Frameskip 5",               // 362
    "Frameskip Auto",            // 363
    "FPS",                       // 364
    "VU-M",                      // 365
    "PAD 1",                     // 366
    "PAD 2",                     // 367
    "KB 1",                      // 368
    "KB 2",                      // 369
    "KB 3",                      // 370
    "KB 4",                      // 371
    "KB 5",                      // 372
    "KB 6",                      // 373
    "Reset",                     // 374
    // words of the action pop-up menus
    "",                          // 375
    "BUTTON RUN",                // 376
    "BUTTON SELECT",             // 377
    "BUTTON II",                 // 378
    "BUTTON I",                  // 379
    "LEFT",                      // 380
    "DOWN",                      // 381
    "RIGHT",                     // 382
    "UP",                        // 383
    "BUTTON VI",                 // 384
    "BUTTON V",                  // 385
    "BUTTON IV",                 // 386
    "BUTTON III",                // 387
    "LEFT / RIGHT",              // 388
    "UP / DOWN",                 // 389
    "UP / RIGHT / DOWN / LEFT",  // 390
    "OPTIONS",                   // 391
    "NONE",                      // 392
    "",                          // 393
};
