// The French interface texts, by id: plain ASCII, without accents.
#include "screens/ui_text_internal.h"

// Supplies the French wording of the interface as an array indexed by text id, with kSameAsEnglish
// in the rows that have no French wording of their own. Rows are matched by position alone, so
// inserting or dropping one shifts every later id; a missing row still compiles and leaves a null
// pointer at the end, while an extra one is a compile error. Conversions must keep the number,
// order and types of the caller's arguments: id 163 with 2, "game", 2 gives CHARGER PARTIE #2 -
// "game.bv2". Keep control bytes such as \x10 and the | separators when rewording, and never
// follow a \x escape directly with a hex digit, which would be absorbed into it.
const char *const gUiTextsFr[UI_TEXT_COUNT] = {
    "",  // 0
    // main menu item captions
    kSameAsEnglish,    // 1 BOOT CD
    kSameAsEnglish,    // 2 RESET
    "JOUER",           // 3
    "CHARGER ROM",     // 4
    "CHARGER PARTIE",  // 5
    "SAUVER PARTIE",   // 6
    "ENREGISTRER",     // 7
    kSameAsEnglish,    // 8 CONFIG
    "AIDE",            // 9
    "A PROPOS",        // 10
    "QUITTER",         // 11
    // main menu hints
    "LANCER UN JEU CD...",            // 12
    "REINITIALISER LE JEU",           // 13
    "RETOUR AU JEU",                  // 14
    "CHARGER UNE IMAGE ROM...",       // 15
    "CHARGER UNE PARTIE...",          // 16
    "SAUVER LA PARTIE...",            // 17
    "ENREGISTRER...",                 // 18
    kSameAsEnglish,                   // 19 CONFIGURATION...
    "MANUEL...",                      // 20
    "A PROPOS DE BRELLONVAST...",     // 21
    "A PROPOS DE BRELLONVAST FX...",  // 22
    "QUITTER",                        // 23
    "QUITTER",                        // 24
    // game-state screens
    "FICHIER \x10%i  ",         // 25
    "SELECTIONNER UN FICHIER",  // 26
    "JOUEUR %i",                // 27
    // configuration tabs
    "MANETTE",       // 28
    "CLAVIER",       // 29
    kSameAsEnglish,  // 30 AUDIO
    kSameAsEnglish,  // 31 VIDEO
    kSameAsEnglish,  // 32 PC-ENGINE
    kSameAsEnglish,  // 33 PC-FX
    "INTERFACE",     // 34
    // pad panel and GUI options page
    "Manette PC-Engine",        // 35
    "Manette PC-FX",            // 36
    "Langage : ",               // 37
    kSameAsEnglish,             // 38 english
    kSameAsEnglish,             // 39 francais
    kSameAsEnglish,             // 40 nihongo
    " Scrolling fond d'ecran",  // 41
    // binding-line templates: the caller formats them
    "@  (\x12%c%c%c%cJoueur 1\x1f) %s",  // 42
    "@  (\x12%c%c%c%cJoueur 2\x1f) %s",  // 43
    "@  (\x12%c%c%c%cJoueur 3\x1f) %s",  // 44
    "@  (\x12%c%c%c%cJoueur 4\x1f) %s",  // 45
    "@  (\x12%c%c%c%cJoueur 5\x1f) %s",  // 46
    kSameAsEnglish,                      // 47 @  ({12}%c%c%c%cOption{1F}) %s
    // keyboard and gamepad pages
    kSameAsEnglish,  // 48 CONFIG 1
    kSameAsEnglish,  // 49 CONFIG 2
    kSameAsEnglish,  // 50 HOTROD
    kSameAsEnglish,  // 51 HOTROD SE
    kSameAsEnglish,  // 52 X-ARCADE 1P
    kSameAsEnglish,  // 53 X-ARCADE 2P
    kSameAsEnglish,  // 54 Description :
    kSameAsEnglish,  // 55 Options
    kSameAsEnglish,  // 56 RESET
    kSameAsEnglish,  // 57 Description :
    kSameAsEnglish,  // 58 RESET
    // audio page
    kSameAsEnglish,        // 59 Interpolation
    "Bruit",               // 60
    kSameAsEnglish,        // 61 Volume
    kSameAsEnglish,        // 62 PSG
    "Voies :",             // 63
    "Niveau :",            // 64
    kSameAsEnglish,        // 65 Volume :
    "Filtre :",            // 66
    "Aucune",              // 67
    "Surechantillonnage",  // 68
    "Lineaire :",          // 69
    "Cubique :",           // 70
    "GENERAL :",           // 71
    kSameAsEnglish,        // 72 PSG :
    kSameAsEnglish,        // 73 ADPCM :
    kSameAsEnglish,        // 74 CD :
    kSameAsEnglish,        // 75 ADPCM
    kSameAsEnglish,        // 76 Interpolation
    "Filtre passe-bas",    // 77
    kSameAsEnglish,        // 78 RESET
    // video page
    "MODE D'AFFICHAGE",           // 79
    "FILTRE",                     // 80
    kSameAsEnglish,               // 81 ZOOM
    "LIGNES DE BALAYAGE",         // 82
    kSameAsEnglish,               // 83 GAMMA
    "CONTRASTE",                  // 84
    "COULEUR",                    // 85
    "LUMINOSITE",                 // 86
    "FENETRE",                    // 87
    "BUREAU",                     // 88
    "PERSONNALISE",               // 89
    "PLEIN ECRAN",                // 90
    "LINEAIRE",                   // 91
    "FILTRAGE BILINEAIRE",        // 92
    kSameAsEnglish,               // 93 HI-RES
    "FILTRAGE HAUTE RESOLUTION",  // 94
    "LARGE",                      // 95
    "ZOOM ECRAN LARGE",           // 96
    "PLEIN",                      // 97
    "ZOOM PLEIN ECRAN",           // 98
    kSameAsEnglish,               // 99 FPS
    "COMPTEUR FPS",               // 100
    kSameAsEnglish,               // 101 VU-M
    "VU-METRE",                   // 102
    kSameAsEnglish,               // 103 VSYNC:
    kSameAsEnglish,               // 104 VSYNC MODE 1
    kSameAsEnglish,               // 105 VSYNC MODE 2
    kSameAsEnglish,               // 106 ZOOM x1
    kSameAsEnglish,               // 107 ZOOM x2
    kSameAsEnglish,               // 108 ZOOM x3
    kSameAsEnglish,               // 109 ZOOM x4
    kSameAsEnglish,               // 110 ZOOM x5
    kSameAsEnglish,               // 111 ZOOM x6
    "FORMAT D'ECRAN",             // 112
    "FORMAT LIBRE",               // 113
    "FORMAT 4:3",                 // 114
    "FORMAT 3:2",                 // 115
    "PLEIN ECRAN",                // 116
    kSameAsEnglish,               // 117 RESET
    // PC-FX options page
    "Horloge CPU :",       // 118
    "Port d'entree #1 :",  // 119
    "Port d'entree #2 :",  // 120
    "desactive",           // 121
    kSameAsEnglish,        // 122 auto
    "manette 6 boutons",   // 123
    // reset questions and their answers
    "Reinitialiser les reglages son|a leur valeur par defaut?",          // 124
    "Reinitialiser les reglages video|a leur valeur par defaut?",        // 125
    "Reinitialiser cette configuration clavier|a son etat par defaut?",  // 126
    "Reinitialiser cette configuration manette|a son etat par defaut?",  // 127
    "OUI|NON",                                                           // 128
    // panel captions and game information labels
    "captures",       // 129
    "jeux",           // 130
    kSameAsEnglish,   // 131 options
    "informations",   // 132
    "manette",        // 133
    "manette %i",     // 134
    "clavier",        // 135
    "a propos",       // 136
    "TITRE:",         // 137
    kSameAsEnglish,   // 138 FORMAT:
    kSameAsEnglish,   // 139 GENRE:
    "EDITEUR:",       // 140
    "DISTRIBUTEUR:",  // 141
    kSameAsEnglish,   // 142 DATE:
    // status-bar messages
    "VOIE PSG %i ON",                                              // 143
    "VOIE PSG %i OFF",                                             // 144
    "SON ON",                                                      // 145
    "SON OFF",                                                     // 146
    "VOLUME %i",                                                   // 147
    "INTERPOLATION SON OFF",                                       // 148
    kSameAsEnglish,                                                // 149 OVERSAMPLING SOUND INTERPOLATION ON
    kSameAsEnglish,                                                // 150 LINEAR SOUND INTERPOLATION ON
    kSameAsEnglish,                                                // 151 CUBIC SOUND INTERPOLATION ON
    kSameAsEnglish,                                                // 152 GAMMA %+i
    "MODE HAUTE RESOLUTION ON",                                    // 153
    "MODE HAUTE RESOLUTION OFF",                                   // 154
    "ZOOM PLEIN ECRAN ON",                                         // 155
    "ZOOM PLEIN ECRAN OFF",                                        // 156
    "PHOTO D'ECRAN SAUVEE - \"%s\"",                               // 157
    "LA PARTIE #%i N'A PAS PU ETRE CHARGEE - MAUVAIS FORMAT!",     // 158
    "LA PARTIE #%i N'A PAS PU ETRE CHARGEE - ERREUR DE LECTURE!",  // 159
    "LA PARTIE #%i N'A PAS PU ETRE SAUVEE - ERREUR D'ECRITURE!",   // 160
    "PARTIE #%i CHARGEE",                                          // 161
    "PARTIE #%i SAUVEE",                                           // 162
    "CHARGER PARTIE #%i - \"%s.bv%i\"",                            // 163
    "SAUVER PARTIE #%i - \"%s.bv%i\"",                             // 164
    kSameAsEnglish,                                                // 165 BACKGROUND LAYER ON
    kSameAsEnglish,                                                // 166 BACKGROUND LAYER OFF
    kSameAsEnglish,                                                // 167 SPRITE LAYER ON
    kSameAsEnglish,                                                // 168 SPRITE LAYER OFF
    kSameAsEnglish,                                                // 169 FRAMESKIP %i
    kSameAsEnglish,                                                // 170 FRAMESKIP OFF
    "COMPTEUR FPS ON",                                             // 171
    "COMPTEUR FPS OFF",                                            // 172
    "VU-METRE ON",                                                 // 173
    "VU-METRE OFF",                                                // 174
    // boot-CD screen and its system-card choices
    "MODE AUTO",                                     // 175
    "UTILISER LA CARTE SYSTEME 1.0",                 // 176
    "UTILISER LA CARTE SYSTEME 2.0",                 // 177
    "UTILISER LA CARTE SYSTEME 3.0",                 // 178
    "UTILISER LA GAME EXPRESS CARD",                 // 179
    "UTILISER QUARN SYSTEM 1.0",                     // 180
    "UTILISER QUARN SYSTEM 2.0",                     // 181
    "UTILISER QUARN SYSTEM 3.0",                     // 182
    "EJECTER LE CD",                                 // 183
    kSameAsEnglish,                                  // 184
    "LANCER LE CD",                                  // 185
    "LANCER LE CD \"%s\"",                           // 186
    "LANCER LE CD \"%s\" - TOC ERRONEE!",            // 187
    "SELECTIONNER UN CD",                            // 188
    "SELECTIONNER UN CD OU UNE CARTE SYSTEME",       // 189
    "SELECTIONNER L'IMAGE ROM DE LA CARTE SYSTEME",  // 190
    "SELECTIONNER \"%s\" ...",                       // 191
    "OUVRIR LE MENU CARTE SYSTEME",                  // 192
    "FERMER LE MENU CARTE SYSTEME",                  // 193
    "CHOISIR LE CHEMIN DE LA CARTE SYSTEME...",      // 194
    // long action names
    kSameAsEnglish,                    // 195
    "BOUTON RUN",                      // 196
    "BOUTON SELECT",                   // 197
    "BOUTON II",                       // 198
    "BOUTON I",                        // 199
    "GAUCHE",                          // 200
    "BAS",                             // 201
    "DROITE",                          // 202
    "HAUT",                            // 203
    "BOUTON VI",                       // 204
    "BOUTON V",                        // 205
    "BOUTON IV",                       // 206
    "BOUTON III",                      // 207
    "GAUCHE / DROITE",                 // 208
    "HAUT / BAS",                      // 209
    "HAUT / DROITE / BAS / GAUCHE",    // 210
    "TIR AUTO I (15x)",                // 211
    "TIR AUTO I (10x)",                // 212
    "TIR AUTO I (5x)",                 // 213
    "TIR AUTO I (2x)",                 // 214
    "TIR AUTO II (15x)",               // 215
    "TIR AUTO II (10x)",               // 216
    "TIR AUTO II (5x)",                // 217
    "TIR AUTO II (2x)",                // 218
    "MODE LENT",                       // 219
    "MODE TURBO",                      // 220
    kSameAsEnglish,                    // 221 PAUSE
    "PHOTO D'ECRAN",                   // 222
    "CHARGER PARTIE #1",               // 223
    "CHARGER PARTIE #2",               // 224
    "CHARGER PARTIE #3",               // 225
    "CHARGER PARTIE #4",               // 226
    "CHARGER PARTIE #5",               // 227
    "CHARGER PARTIE #6",               // 228
    "CHARGER PARTIE #7",               // 229
    "CHARGER PARTIE #8",               // 230
    "SAUVER PARTIE #1",                // 231
    "SAUVER PARTIE #2",                // 232
    "SAUVER PARTIE #3",                // 233
    "SAUVER PARTIE #4",                // 234
    "SAUVER PARTIE #5",                // 235
    "SAUVER PARTIE #6",                // 236
    "SAUVER PARTIE #7",                // 237
    "SAUVER PARTIE #8",                // 238
    "MENU PRINCIPAL",                  // 239
    "MENU CHARGER ROM",                // 240
    "MENU CONFIG AUDIO",               // 241
    "MENU CONFIG VIDEO",               // 242
    "MODE HAUTE RESOLUTION ON / OFF",  // 243
    "ZOOM PLEIN ECRAN ON / OFF",       // 244
    "AUGMENTER GAMMA",                 // 245
    "DIMINUER GAMMA",                  // 246
    "COUPER LE SON",                   // 247
    "AUGMENTER LE VOLUME",             // 248
    "DIMINUER LE VOLUME",              // 249
    "INTERPOLATION SON ON / OFF",      // 250
    "VOIE PSG #1 ON / OFF",            // 251
    "VOIE PSG #2 ON / OFF",            // 252
    "VOIE PSG #3 ON / OFF",            // 253
    "VOIE PSG #4 ON / OFF",            // 254
    "VOIE PSG #5 ON / OFF",            // 255
    "VOIE PSG #6 ON / OFF",            // 256
    "MODE LENT 30 FPS",                // 257
    "MODE LENT 20 FPS",                // 258
    "MODE LENT 15 FPS",                // 259
    "MODE LENT 12 FPS",                // 260
    "MODE LENT 10 FPS",                // 261
    "MODE TURBO x2",                   // 262
    "MODE TURBO x3",                   // 263
    "MODE TURBO x4",                   // 264
    "MODE TURBO x5",                   // 265
    kSameAsEnglish,                    // 266 BACKGROUND LAYER ON / OFF
    kSameAsEnglish,                    // 267 SPRITE LAYER ON / OFF
    kSameAsEnglish,                    // 268 FRAMESKIP 1
    kSameAsEnglish,                    // 269 FRAMESKIP 2
    kSameAsEnglish,                    // 270 FRAMESKIP 3
    kSameAsEnglish,                    // 271 FRAMESKIP 4
    kSameAsEnglish,                    // 272 FRAMESKIP 5
    kSameAsEnglish,                    // 273 FRAMESKIP AUTO
    "COMPTEUR FPS ON / OFF",           // 274
    "VU-METRE ON / OFF",               // 275
    "MANETTE CONFIG 1",                // 276
    "MANETTE CONFIG 2",                // 277
    "CLAVIER CONFIG 1",                // 278
    "CLAVIER CONFIG 2",                // 279
    kSameAsEnglish,                    // 280 HOTROD CONFIG
    kSameAsEnglish,                    // 281 HOTROD SE CONFIG
    kSameAsEnglish,                    // 282 X-ARCADE 1P CONFIG
    kSameAsEnglish,                    // 283 X-ARCADE 2P CONFIG
    "REINITIALISER LE JEU",            // 284
    // short action labels
    kSameAsEnglish,                  // 285
    "Bouton Run",                    // 286
    "Bouton Select",                 // 287
    "Bouton II",                     // 288
    "Bouton I",                      // 289
    "Gauche",                        // 290
    "Bas",                           // 291
    "Droite",                        // 292
    "Haut",                          // 293
    "Bouton VI",                     // 294
    "Bouton V",                      // 295
    "Bouton IV",                     // 296
    "Bouton III",                    // 297
    "Gauche / Droite",               // 298
    "Haut / Bas",                    // 299
    "Haut / Droite / Bas / Gauche",  // 300
    kSameAsEnglish,                  // 301 Auto I
    kSameAsEnglish,                  // 302 Auto I
    kSameAsEnglish,                  // 303 Auto I
    kSameAsEnglish,                  // 304 Auto I
    kSameAsEnglish,                  // 305 Auto II
    kSameAsEnglish,                  // 306 Auto II
    kSameAsEnglish,                  // 307 Auto II
    kSameAsEnglish,                  // 308 Auto II
    kSameAsEnglish,                  // 309 Slow
    kSameAsEnglish,                  // 310 Turbo
    kSameAsEnglish,                  // 311 Pause
    "Photo",                         // 312
    "Charger #1",                    // 313
    "Charger #2",                    // 314
    "Charger #3",                    // 315
    "Charger #4",                    // 316
    "Charger #5",                    // 317
    "Charger #6",                    // 318
    "Charger #7",                    // 319
    "Charger #8",                    // 320
    "Sauver #1",                     // 321
    "Sauver #2",                     // 322
    "Sauver #3",                     // 323
    "Sauver #4",                     // 324
    "Sauver #5",                     // 325
    "Sauver #6",                     // 326
    "Sauver #7",                     // 327
    "Sauver #8",                     // 328
    "Menu princ.",                   // 329
    "Menu charg.",                   // 330
    "Menu audio",                    // 331
    "Menu video",                    // 332
    kSameAsEnglish,                  // 333 High-res
    kSameAsEnglish,                  // 334 Fullscreen
    kSameAsEnglish,                  // 335 Gamma +
    kSameAsEnglish,                  // 336 Gamma -
    kSameAsEnglish,                  // 337 Mute
    kSameAsEnglish,                  // 338 Volume +
    kSameAsEnglish,                  // 339 Volume -
    kSameAsEnglish,                  // 340 Filter
    kSameAsEnglish,                  // 341 PSG #1
    kSameAsEnglish,                  // 342 PSG #2
    kSameAsEnglish,                  // 343 PSG #3
    kSameAsEnglish,                  // 344 PSG #4
    kSameAsEnglish,                  // 345 PSG #5
    kSameAsEnglish,                  // 346 PSG #6
    kSameAsEnglish,                  // 347 Slow 30fps
    kSameAsEnglish,                  // 348 Slow 20fps
    kSameAsEnglish,                  // 349 Slow 15fps
    kSameAsEnglish,                  // 350 Slow 12fps
    kSameAsEnglish,                  // 351 Slow 10fps
    kSameAsEnglish,                  // 352 Turbo x2
    kSameAsEnglish,                  // 353 Turbo x3
    kSameAsEnglish,                  // 354 Turbo x4
    kSameAsEnglish,                  // 355 Turbo x5
    kSameAsEnglish,                  // 356 BG Layer
    kSameAsEnglish,                  // 357 SP Layer
    kSameAsEnglish,                  // 358 Frameskip 1
    kSameAsEnglish,                  // 359 Frameskip 2
    kSameAsEnglish,                  // 360 Frameskip 3
    kSameAsEnglish,                  // 361 Frameskip 4
    kSameAsEnglish,                  // 362 Frameskip 5
    kSameAsEnglish,                  // 363 Frameskip Auto
    kSameAsEnglish,                  // 364 FPS
    kSameAsEnglish,                  // 365 VU-M
    "Manette #1",                    // 366
    "Manette #2",                    // 367
    "Clavier #1",                    // 368
    "Clavier #2",                    // 369
    "Clavier #3",                    // 370
    "Clavier #4",                    // 371
    "Clavier #5",                    // 372
    "Clavier #6",                    // 373
    "Reinit.",                       // 374
    // words of the action pop-up menus
    kSameAsEnglish,                  // 375
    "BOUTON RUN",                    // 376
    "BOUTON SELECT",                 // 377
    "BOUTON II",                     // 378
    "BOUTON I",                      // 379
    "GAUCHE",                        // 380
    "BAS",                           // 381
    "DROITE",                        // 382
    "HAUT",                          // 383
    "BOUTON VI",                     // 384
    "BOUTON V",                      // 385
    "BOUTON IV",                     // 386
    "BOUTON III",                    // 387
    "GAUCHE / DROITE",               // 388
    "HAUT / BAS",                    // 389
    "HAUT / DROITE / BAS / GAUCHE",  // 390
    kSameAsEnglish,                  // 391 OPTIONS
    "RIEN",                          // 392
    "",                              // 393
};
