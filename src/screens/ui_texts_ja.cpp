// The Japanese interface texts, by id, in Shift-JIS; each row shows the
// text beside it ({hh} for a control byte). 0x13 ... 0x1f draws the
// full-width katakana between them with the half-width glyphs. Every
// character must have a glyph in the embedded 12x12 kanji font or the
// half-width set; encode a new row with
//   python3 -c 'print(repr("...".encode("shift_jis")))'
#include "screens/ui_text_internal.h"

const char *const gUiTextsJa[UI_TEXT_COUNT] = {
    "",  // 0
    // main menu item captions
    "\x82\x62\x82\x63\x8b\x4e\x93\xae",          // 1 ＣＤ起動
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",          // 2 リセット
    "\x83\x76\x83\x8c\x83\x43",                  // 3 プレイ
    "\x82\x71\x82\x6e\x82\x6c\x93\xc7\x8d\x9e",  // 4 ＲＯＭ読込
    "\x83\x8d\x81\x5b\x83\x68",                  // 5 ロード
    "\x83\x5a\x81\x5b\x83\x75",                  // 6 セーブ
    "\x98\x5e\x89\xe6",                          // 7 録画
    "\x90\xdd\x92\xe8",                          // 8 設定
    "\x83\x77\x83\x8b\x83\x76",                  // 9 ヘルプ
    "\x8f\xee\x95\xf1",                          // 10 情報
    "\x8f\x49\x97\xb9",                          // 11 終了
    // main menu hints
    "\x82\x62\x82\x63\x82\xcc\x83\x51\x81\x5b\x83\x80\x82\xf0\x8b\x4e\x93\xae...",  // 12 ＣＤのゲームを起動...
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x83\x8a\x83\x5a\x83\x62\x83\x67",             // 13 ゲームをリセット
    "\x83\x51\x81\x5b\x83\x80\x82\xcc\x8d\xc4\x8a\x4a",                             // 14 ゲームの再開
    "\x82\x71\x82\x6e\x82\x6c\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xde...",  // 15 ＲＯＭイメージを読み込む...
    "\x83\x51\x81\x5b\x83\x80\x82\xcc\x8f\xf3\x91\xd4\x82\xf0\x83\x8d\x81\x5b\x83\x68...",  // 16 ゲームの状態をロード...
    "\x83\x51\x81\x5b\x83\x80\x82\xcc\x8f\xf3\x91\xd4\x82\xf0\x83\x5a\x81\x5b\x83\x75...",  // 17 ゲームの状態をセーブ...
    "\x98\x5e\x89\xe6...",                                                                  // 18 録画...
    "\x90\xdd\x92\xe8...",                                                                  // 19 設定...
    "\x83\x7d\x83\x6a\x83\x85\x83\x41\x83\x8b...",                                          // 20 マニュアル...
    "\x82\x61\x82\x71\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x6d\x82\x75\x82\x60\x82\x72\x82\x73\x82\xc9\x82\xc2\x82\xa2\x82\xc4...",  // 21 ＢＲＥＬＬＯＮＶＡＳＴについて...
    "\x82\x61\x82\x71\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x6d\x82\x75\x82\x60\x82\x72\x82\x73 \x82\x65\x82\x77\x82\xc9\x82\xc2\x82\xa2\x82\xc4...",  // 22 ＢＲＥＬＬＯＮＶＡＳＴ ＦＸについて...
    "\x82\x61\x82\x71\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x6d\x82\x75\x82\x60\x82\x72\x82\x73\x82\xf0\x8f\x49\x97\xb9",  // 23 ＢＲＥＬＬＯＮＶＡＳＴを終了
    "\x82\x61\x82\x71\x82\x64\x82\x6b\x82\x6b\x82\x6e\x82\x6d\x82\x75\x82\x60\x82\x72\x82\x73 \x82\x65\x82\x77\x82\xf0\x8f\x49\x97\xb9",  // 24 ＢＲＥＬＬＯＮＶＡＳＴ ＦＸを終了
    // game-state screens
    "\x83\x74\x83\x40\x83\x43\x83\x8b \x10%i   ",                // 25 "ファイル {10}%i   "
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x91\x49\x91\xf0",  // 26 ファイルを選択
    "\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b %i",               // 27 プレイヤー %i
    // configuration tabs
    "\x13\x83\x57\x83\x87\x83\x43\x83\x70\x83\x62\x83\x68\x1f",  // 28 {13}ジョイパッド{1F}
    "\x13\x83\x4c\x81\x5b\x83\x7b\x81\x5b\x83\x68\x1f",          // 29 {13}キーボード{1F}
    "\x13\x83\x54\x83\x45\x83\x93\x83\x68\x1f",                  // 30 {13}サウンド{1F}
    "\x13\x83\x72\x83\x66\x83\x49\x1f",                          // 31 {13}ビデオ{1F}
    kSameAsEnglish,                                              // 32 PC-ENGINE
    kSameAsEnglish,                                              // 33 PC-FX
    kSameAsEnglish,                                              // 34 GUI
    // pad panel and GUI options page
    "PC-Engine \x13\x83\x57\x83\x87\x83\x43\x83\x70\x83\x62\x83\x68\x1f",  // 35 PC-Engine {13}ジョイパッド{1F}
    "PC-FX \x13\x83\x57\x83\x87\x83\x43\x83\x70\x83\x62\x83\x68\x1f",      // 36 PC-FX {13}ジョイパッド{1F}
    "\x8c\xbe\x8c\xea : ",                                                 // 37 "言語 : "
    kSameAsEnglish,                                                        // 38 english
    kSameAsEnglish,                                                        // 39 francais
    "\x93\xfa\x96\x7b\x8c\xea",                                            // 40 日本語
    " \x94\x77\x8c\x69\x82\xcc\x13\x83\x58\x83\x4e\x83\x8d\x81\x5b\x83\x8b\x1f",  // 41 " 背景の{13}スクロール{1F}"
    // binding-line templates: the caller formats them
    // clang-format off
    "@  (\x12%c%c%c%c\x13\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b" "1\x1f\x1f) %s",  // 42 @  ({12}%c%c%c%c{13}プレイヤー1{1F}{1F}) %s
    "@  (\x12%c%c%c%c\x13\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b" "2\x1f\x1f) %s",  // 43 @  ({12}%c%c%c%c{13}プレイヤー2{1F}{1F}) %s
    "@  (\x12%c%c%c%c\x13\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b" "3\x1f\x1f) %s",  // 44 @  ({12}%c%c%c%c{13}プレイヤー3{1F}{1F}) %s
    "@  (\x12%c%c%c%c\x13\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b" "4\x1f\x1f) %s",  // 45 @  ({12}%c%c%c%c{13}プレイヤー4{1F}{1F}) %s
    "@  (\x12%c%c%c%c\x13\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b" "5\x1f\x1f) %s",  // 46 @  ({12}%c%c%c%c{13}プレイヤー5{1F}{1F}) %s
    // clang-format on
    "@  (\x12%c%c%c%c\x13\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x1f\x1f) %s",  // 47 @  ({12}%c%c%c%c{13}オプション{1F}{1F}) %s
    // keyboard and gamepad pages
    kSameAsEnglish,                              // 48 CONFIG 1
    kSameAsEnglish,                              // 49 CONFIG 2
    kSameAsEnglish,                              // 50 HOTROD
    kSameAsEnglish,                              // 51 HOTROD SE
    kSameAsEnglish,                              // 52 X-ARCADE 1P
    kSameAsEnglish,                              // 53 X-ARCADE 2P
    "\x90\xe0\x96\xbe :",                        // 54 説明 :
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93",  // 55 オプション
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",          // 56 リセット
    "\x90\xe0\x96\xbe :",                        // 57 説明 :
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",          // 58 リセット
    // audio page
    "\x95\xe2\x8a\xd4",                                    // 59 補間
    "\x83\x6d\x83\x43\x83\x59",                            // 60 ノイズ
    "\x89\xb9\x97\xca",                                    // 61 音量
    kSameAsEnglish,                                        // 62 PSG
    "\x13\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b\x1f :",  // 63 {13}チャンネル{1F} :
    "\x13\x83\x8c\x83\x78\x83\x8b\x1f :",                  // 64 {13}レベル{1F} :
    "\x89\xb9\x97\xca :",                                  // 65 音量 :
    "\x13\x83\x74\x83\x42\x83\x8b\x83\x5e\x1f :",          // 66 {13}フィルタ{1F} :
    "\x82\xc8\x82\xb5",                                    // 67 なし
    "\x13\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x1f",  // 68 {13}オーバーサンプリング{1F}
    "\x13\x83\x8a\x83\x6a\x83\x41\x1f :",                                        // 69 {13}リニア{1F} :
    "\x13\x83\x4c\x83\x85\x81\x5b\x83\x72\x83\x62\x83\x4e\x1f :",                // 70 {13}キュービック{1F} :
    "\x13\x83\x7d\x83\x58\x83\x5e\x81\x5b\x1f :",                                // 71 {13}マスター{1F} :
    kSameAsEnglish,                                                              // 72 PSG :
    kSameAsEnglish,                                                              // 73 ADPCM :
    kSameAsEnglish,                                                              // 74 CD :
    kSameAsEnglish,                                                              // 75 ADPCM
    "\x95\xe2\x8a\xd4",                                                          // 76 補間
    "\x13\x83\x8d\x81\x5b\x83\x70\x83\x58\x83\x74\x83\x42\x83\x8b\x83\x5e\x1f",  // 77 {13}ローパスフィルタ{1F}
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",                                          // 78 リセット
    // video page
    "\x89\xe6\x96\xca\x83\x82\x81\x5b\x83\x68",                          // 79 画面モード
    "\x83\x74\x83\x42\x83\x8b\x83\x5e",                                  // 80 フィルタ
    "\x83\x59\x81\x5b\x83\x80",                                          // 81 ズーム
    "\x83\x58\x83\x4c\x83\x83\x83\x93\x83\x89\x83\x43\x83\x93",          // 82 スキャンライン
    "\x83\x4b\x83\x93\x83\x7d",                                          // 83 ガンマ
    "\x83\x52\x83\x93\x83\x67\x83\x89\x83\x58\x83\x67",                  // 84 コントラスト
    "\x90\x46\x82\xcc\x94\x5a\x82\xb3",                                  // 85 色の濃さ
    "\x96\xbe\x82\xe9\x82\xb3",                                          // 86 明るさ
    "\x13\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x1f",                  // 87 {13}ウィンドウ{1F}
    "\x13\x83\x66\x83\x58\x83\x4e\x83\x67\x83\x62\x83\x76\x1f",          // 88 {13}デスクトップ{1F}
    "\x13\x83\x4a\x83\x58\x83\x5e\x83\x80\x1f",                          // 89 {13}カスタム{1F}
    "\x13\x83\x74\x83\x8b\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x1f",  // 90 {13}フルスクリーン{1F}
    "\x13\x83\x8a\x83\x6a\x83\x41\x1f",                                  // 91 {13}リニア{1F}
    "\x83\x6f\x83\x43\x83\x8a\x83\x6a\x83\x41\x13\x83\x74\x83\x42\x83\x8b\x83\x5e\x1f",  // 92 バイリニア{13}フィルタ{1F}
    kSameAsEnglish,                                                                      // 93 HI-RES
    "\x8d\x82\x89\xf0\x91\x9c\x93\x78\x13\x83\x74\x83\x42\x83\x8b\x83\x5e\x1f",  // 94 高解像度{13}フィルタ{1F}
    "\x13\x83\x8f\x83\x43\x83\x68\x1f",                                          // 95 {13}ワイド{1F}
    "\x83\x8f\x83\x43\x83\x68\x89\xe6\x96\xca\x83\x59\x81\x5b\x83\x80",          // 96 ワイド画面ズーム
    "\x13\x83\x74\x83\x8b\x1f",                                                  // 97 {13}フル{1F}
    "\x91\x53\x89\xe6\x96\xca\x83\x59\x81\x5b\x83\x80",                          // 98 全画面ズーム
    kSameAsEnglish,                                                              // 99 FPS
    "FPS\x13\x83\x4a\x83\x45\x83\x93\x83\x5e\x81\x5b\x1f",                       // 100 FPS{13}カウンター{1F}
    kSameAsEnglish,                                                              // 101 VU-M
    "\x89\xb9\x97\xca\x13\x83\x81\x81\x5b\x83\x5e\x81\x5b\x1f",                  // 102 音量{13}メーター{1F}
    kSameAsEnglish,                                                              // 103 VSYNC:
    "VSYNC \x13\x83\x82\x81\x5b\x83\x68\x1f 1",                                  // 104 VSYNC {13}モード{1F} 1
    "VSYNC \x13\x83\x82\x81\x5b\x83\x68\x1f 2",                                  // 105 VSYNC {13}モード{1F} 2
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x1",                                       // 106 {13}ズーム{1F} x1
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x2",                                       // 107 {13}ズーム{1F} x2
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x3",                                       // 108 {13}ズーム{1F} x3
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x4",                                       // 109 {13}ズーム{1F} x4
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x5",                                       // 110 {13}ズーム{1F} x5
    "\x13\x83\x59\x81\x5b\x83\x80\x1f x6",                                       // 111 {13}ズーム{1F} x6
    "\x89\xe6\x96\xca\x82\xcc\x94\xe4\x97\xa6",                                  // 112 画面の比率
    "\x94\xe4\x97\xa6\x82\xc8\x82\xb5",                                          // 113 比率なし
    "4:3 \x94\xe4\x97\xa6",                                                      // 114 4:3 比率
    "3:2 \x94\xe4\x97\xa6",                                                      // 115 3:2 比率
    "\x13\x83\x74\x83\x8b\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x1f",          // 116 {13}フルスクリーン{1F}
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",                                          // 117 リセット
    // PC-FX options page
    "CPU\x13\x83\x4e\x83\x8d\x83\x62\x83\x4e\x1f :",              // 118 CPU{13}クロック{1F} :
    "\x93\xfc\x97\xcd\x13\x83\x7c\x81\x5b\x83\x67\x1f #1 :",      // 119 入力{13}ポート{1F} #1 :
    "\x93\xfc\x97\xcd\x13\x83\x7c\x81\x5b\x83\x67\x1f #2 :",      // 120 入力{13}ポート{1F} #2 :
    "\x13\x83\x66\x83\x42\x83\x5a\x81\x5b\x83\x75\x83\x8b\x1f",   // 121 {13}ディセーブル{1F}
    "\x13\x83\x49\x81\x5b\x83\x67\x1f",                           // 122 {13}オート{1F}
    "6\x13\x83\x7b\x83\x5e\x83\x93\x83\x70\x83\x62\x83\x68\x1f",  // 123 6{13}ボタンパッド{1F}
    // reset questions and their answers
    kSameAsEnglish,                               // 124 Reset the sound settings|to their default values?
    kSameAsEnglish,                               // 125 Reset the video settings|to their default values?
    kSameAsEnglish,                               // 126 Reset this keyboard configuration|to its default state?
    kSameAsEnglish,                               // 127 Reset this gamepad configuration|to its default state?
    "\x82\xcd\x82\xa2|\x82\xa2\x82\xa2\x82\xa6",  // 128 はい|いいえ
    // panel captions and game information labels
    "\x13\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x1f",  // 129 {13}スクリーンショット{1F}
    "\x83\x51\x81\x5b\x83\x80",                                                          // 130 ゲーム
    "\x13\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x1f",                                  // 131 {13}オプション{1F}
    "\x8f\xee\x95\xf1",                                                                  // 132 情報
    "\x13\x83\x57\x83\x87\x83\x43\x83\x70\x83\x62\x83\x68\x1f",     // 133 {13}ジョイパッド{1F}
    "\x13\x83\x57\x83\x87\x83\x43\x83\x70\x83\x62\x83\x68\x1f %i",  // 134 {13}ジョイパッド{1F} %i
    "\x13\x83\x4c\x81\x5b\x83\x7b\x81\x5b\x83\x68\x1f",             // 135 {13}キーボード{1F}
    "\x8f\xee\x95\xf1",                                             // 136 情報
    "\x83\x5e\x83\x43\x83\x67\x83\x8b:",                            // 137 タイトル:
    "\x8c\x60\x8e\xae:",                                            // 138 形式:
    "\x83\x57\x83\x83\x83\x93\x83\x8b:",                            // 139 ジャンル:
    "\x94\xad\x94\x84\x8c\xb3:",                                    // 140 発売元:
    "\x94\xcc\x94\x84\x8c\xb3:",                                    // 141 販売元:
    "\x94\xad\x94\x84\x93\xfa:",                                    // 142 発売日:
    // status-bar messages
    "PSG \x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b%i ON",     // 143 PSG チャンネル%i ON
    "PSG \x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b%i OFF",    // 144 PSG チャンネル%i OFF
    "\x83\x54\x83\x45\x83\x93\x83\x68 ON",                   // 145 サウンド ON
    "\x83\x54\x83\x45\x83\x93\x83\x68 OFF",                  // 146 サウンド OFF
    "\x89\xb9\x97\xca %i",                                   // 147 音量 %i
    "\x83\x54\x83\x45\x83\x93\x83\x68\x95\xe2\x8a\xd4 OFF",  // 148 サウンド補間 OFF
    "\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x54\x83\x93\x83\x76\x83\x8a\x83\x93\x83\x4f\x95\xe2\x8a\xd4 ON",  // 149 オーバーサンプリング補間 ON
    "\x83\x8a\x83\x6a\x83\x41\x95\xe2\x8a\xd4 ON",                          // 150 リニア補間 ON
    "\x83\x4c\x83\x85\x81\x5b\x83\x72\x83\x62\x83\x4e\x95\xe2\x8a\xd4 ON",  // 151 キュービック補間 ON
    "\x83\x4b\x83\x93\x83\x7d %+i",                                         // 152 ガンマ %+i
    kSameAsEnglish,                                                         // 153 HIGH-RES MODE ON
    kSameAsEnglish,                                                         // 154 HIGH-RES MODE OFF
    "\x91\x53\x89\xe6\x96\xca\x83\x59\x81\x5b\x83\x80 ON",                  // 155 全画面ズーム ON
    "\x91\x53\x89\xe6\x96\xca\x83\x59\x81\x5b\x83\x80 OFF",                 // 156 全画面ズーム OFF
    "\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd - \"%s\"",  // 157 スクリーンショットを保存しました - "%s"
    kSameAsEnglish,  // 158 COULD NOT LOAD STATE FILE #%i - BAD FORMAT!
    kSameAsEnglish,  // 159 COULD NOT LOAD STATE FILE #%i - ERROR!
    kSameAsEnglish,  // 160 COULD NOT SAVE STATE FILE #%i - ERROR!
    "\x83\x58\x83\x65\x81\x5b\x83\x67 #%i \x82\xf0\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb5\x82\xbd",  // 161 ステート #%i をロードしました
    "\x83\x58\x83\x65\x81\x5b\x83\x67 #%i \x82\xf0\x83\x5a\x81\x5b\x83\x75\x82\xb5\x82\xdc\x82\xb5\x82\xbd",  // 162 ステート #%i をセーブしました
    "\x83\x58\x83\x65\x81\x5b\x83\x67 #%i \x82\xf0\x83\x8d\x81\x5b\x83\x68 - \"%s.bv%i\"",  // 163 ステート #%i をロード - "%s.bv%i"
    "\x83\x58\x83\x65\x81\x5b\x83\x67 #%i \x82\xf0\x83\x5a\x81\x5b\x83\x75 - \"%s.bv%i\"",  // 164 ステート #%i をセーブ - "%s.bv%i"
    "\x82\x61\x82\x66\x83\x8c\x83\x43\x83\x84\x81\x5b ON",                                  // 165 ＢＧレイヤー ON
    "\x82\x61\x82\x66\x83\x8c\x83\x43\x83\x84\x81\x5b OFF",                         // 166 ＢＧレイヤー OFF
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x83\x8c\x83\x43\x83\x84\x81\x5b ON",  // 167 スプライトレイヤー ON
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x83\x8c\x83\x43\x83\x84\x81\x5b OFF",  // 168 スプライトレイヤー OFF
    "\x83\x74\x83\x8c\x81\x5b\x83\x80\x83\x58\x83\x4c\x83\x62\x83\x76 %i",           // 169 フレームスキップ %i
    "\x83\x74\x83\x8c\x81\x5b\x83\x80\x83\x58\x83\x4c\x83\x62\x83\x76 OFF",          // 170 フレームスキップ OFF
    "FPS\x83\x4a\x83\x45\x83\x93\x83\x5e\x81\x5b ON",                                // 171 FPSカウンター ON
    "FPS\x83\x4a\x83\x45\x83\x93\x83\x5e\x81\x5b OFF",                               // 172 FPSカウンター OFF
    "\x89\xb9\x97\xca\x83\x81\x81\x5b\x83\x5e\x81\x5b ON",                           // 173 音量メーター ON
    "\x89\xb9\x97\xca\x83\x81\x81\x5b\x83\x5e\x81\x5b OFF",                          // 174 音量メーター OFF
    // boot-CD screen and its system-card choices
    "\x8e\xa9\x93\xae\x83\x82\x81\x5b\x83\x68",                                               // 175 自動モード
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68 1.0 \x82\xf0\x8e\x67\x82\xa4",  // 176 システムカード 1.0 を使う
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68 2.0 \x82\xf0\x8e\x67\x82\xa4",  // 177 システムカード 2.0 を使う
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68 3.0 \x82\xf0\x8e\x67\x82\xa4",  // 178 システムカード 3.0 を使う
    "\x83\x51\x81\x5b\x83\x80\x83\x47\x83\x4e\x83\x58\x83\x76\x83\x8c\x83\x58\x83\x4a\x81\x5b\x83\x68\x82\xf0\x8e\x67\x82\xa4",  // 179 ゲームエクスプレスカードを使う
    "QUARN SYSTEM 1.0 \x82\xf0\x8e\x67\x82\xa4",                 // 180 QUARN SYSTEM 1.0 を使う
    "QUARN SYSTEM 2.0 \x82\xf0\x8e\x67\x82\xa4",                 // 181 QUARN SYSTEM 2.0 を使う
    "QUARN SYSTEM 3.0 \x82\xf0\x8e\x67\x82\xa4",                 // 182 QUARN SYSTEM 3.0 を使う
    "\x82\x62\x82\x63\x82\xf0\x8e\xe6\x82\xe8\x8f\x6f\x82\xb7",  // 183 ＣＤを取り出す
    kSameAsEnglish,                                              // 184
    "\x82\x62\x82\x63\x8b\x4e\x93\xae",                          // 185 ＣＤ起動
    "\x82\x62\x82\x63\x8b\x4e\x93\xae \"%s\"",                   // 186 ＣＤ起動 "%s"
    "\x82\x62\x82\x63\x8b\x4e\x93\xae \"%s\" - \x82\x73\x82\x6e\x82\x62\x83\x47\x83\x89\x81\x5b!",  // 187 ＣＤ起動 "%s" - ＴＯＣエラー!
    "\x82\x62\x82\x63\x82\xf0\x91\x49\x91\xf0",  // 188 ＣＤを選択
    "\x82\x62\x82\x63\x82\xa9\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68\x82\xf0\x91\x49\x91\xf0",  // 189 ＣＤかシステムカードを選択
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68\x82\xcc\x82\x71\x82\x6e\x82\x6c\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xf0\x91\x49\x91\xf0",  // 190 システムカードのＲＯＭイメージを選択
    "\"%s\" \x82\xf0\x91\x49\x91\xf0 ...",  // 191 "%s" を選択 ...
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68\x82\xcc\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xf0\x8a\x4a\x82\xad",  // 192 システムカードのメニューを開く
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68\x82\xcc\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xf0\x95\xc2\x82\xb6\x82\xe9",  // 193 システムカードのメニューを閉じる
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x4a\x81\x5b\x83\x68\x82\xcc\x83\x70\x83\x58\x82\xf0\x90\xdd\x92\xe8...",  // 194 システムカードのパスを設定...
    // long action names
    kSameAsEnglish,                                      // 195
    "RUN\x83\x7b\x83\x5e\x83\x93",                       // 196 RUNボタン
    "SELECT\x83\x7b\x83\x5e\x83\x93",                    // 197 SELECTボタン
    "II\x83\x7b\x83\x5e\x83\x93",                        // 198 IIボタン
    "I\x83\x7b\x83\x5e\x83\x93",                         // 199 Iボタン
    "\x8d\xb6",                                          // 200 左
    "\x89\xba",                                          // 201 下
    "\x89\x45",                                          // 202 右
    "\x8f\xe3",                                          // 203 上
    "VI\x83\x7b\x83\x5e\x83\x93",                        // 204 VIボタン
    "V\x83\x7b\x83\x5e\x83\x93",                         // 205 Vボタン
    "IV\x83\x7b\x83\x5e\x83\x93",                        // 206 IVボタン
    "III\x83\x7b\x83\x5e\x83\x93",                       // 207 IIIボタン
    "\x8d\xb6 / \x89\x45",                               // 208 左 / 右
    "\x8f\xe3 / \x89\xba",                               // 209 上 / 下
    "\x8f\xe3 / \x89\x45 / \x89\xba / \x8d\xb6",         // 210 上 / 右 / 下 / 左
    kSameAsEnglish,                                      // 211 AUTO FIRE I (15x)
    kSameAsEnglish,                                      // 212 AUTO FIRE I (10x)
    kSameAsEnglish,                                      // 213 AUTO FIRE I (5x)
    kSameAsEnglish,                                      // 214 AUTO FIRE I (2x)
    kSameAsEnglish,                                      // 215 AUTO FIRE II (15x)
    kSameAsEnglish,                                      // 216 AUTO FIRE II (10x)
    kSameAsEnglish,                                      // 217 AUTO FIRE II (5x)
    kSameAsEnglish,                                      // 218 AUTO FIRE II (2x)
    "\x83\x58\x83\x8d\x81\x5b\x83\x82\x81\x5b\x83\x68",  // 219 スローモード
    "\x83\x5e\x81\x5b\x83\x7b\x83\x82\x81\x5b\x83\x68",  // 220 ターボモード
    "\x83\x7c\x81\x5b\x83\x59",                          // 221 ポーズ
    "\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xf0\x95\xdb\x91\xb6",  // 222 スクリーンショットを保存
    kSameAsEnglish,                                                      // 223 LOAD STATE #1
    kSameAsEnglish,                                                      // 224 LOAD STATE #2
    kSameAsEnglish,                                                      // 225 LOAD STATE #3
    kSameAsEnglish,                                                      // 226 LOAD STATE #4
    kSameAsEnglish,                                                      // 227 LOAD STATE #5
    kSameAsEnglish,                                                      // 228 LOAD STATE #6
    kSameAsEnglish,                                                      // 229 LOAD STATE #7
    kSameAsEnglish,                                                      // 230 LOAD STATE #8
    kSameAsEnglish,                                                      // 231 SAVE STATE #1
    kSameAsEnglish,                                                      // 232 SAVE STATE #2
    kSameAsEnglish,                                                      // 233 SAVE STATE #3
    kSameAsEnglish,                                                      // 234 SAVE STATE #4
    kSameAsEnglish,                                                      // 235 SAVE STATE #5
    kSameAsEnglish,                                                      // 236 SAVE STATE #6
    kSameAsEnglish,                                                      // 237 SAVE STATE #7
    kSameAsEnglish,                                                      // 238 SAVE STATE #8
    "\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6a\x83\x85\x81\x5b",          // 239 メインメニュー
    kSameAsEnglish,                                                      // 240 LOAD ROM MENU
    kSameAsEnglish,                                                      // 241 AUDIO CONFIG MENU
    kSameAsEnglish,                                                      // 242 VIDEO CONFIG MENU
    kSameAsEnglish,                                                      // 243 HIGH-RES MODE ON / OFF
    kSameAsEnglish,                                                      // 244 FULLSCREEN ZOOM ON / OFF
    kSameAsEnglish,                                                      // 245 GAMMA INCREASE
    kSameAsEnglish,                                                      // 246 GAMMA DECREASE
    kSameAsEnglish,                                                      // 247 MUTE SOUND
    kSameAsEnglish,                                                      // 248 SOUND VOLUME INCREASE
    kSameAsEnglish,                                                      // 249 SOUND VOLUME DECREASE
    kSameAsEnglish,                                                      // 250 SOUND INTERPOLATION ON / OFF
    kSameAsEnglish,                                                      // 251 PSG CHANNEL #1 ON / OFF
    kSameAsEnglish,                                                      // 252 PSG CHANNEL #2 ON / OFF
    kSameAsEnglish,                                                      // 253 PSG CHANNEL #3 ON / OFF
    kSameAsEnglish,                                                      // 254 PSG CHANNEL #4 ON / OFF
    kSameAsEnglish,                                                      // 255 PSG CHANNEL #5 ON / OFF
    kSameAsEnglish,                                                      // 256 PSG CHANNEL #6 ON / OFF
    kSameAsEnglish,                                                      // 257 SLOW MODE 30 FPS
    kSameAsEnglish,                                                      // 258 SLOW MODE 20 FPS
    kSameAsEnglish,                                                      // 259 SLOW MODE 15 FPS
    kSameAsEnglish,                                                      // 260 SLOW MODE 12 FPS
    kSameAsEnglish,                                                      // 261 SLOW MODE 10 FPS
    kSameAsEnglish,                                                      // 262 TURBO MODE x2
    kSameAsEnglish,                                                      // 263 TURBO MODE x3
    kSameAsEnglish,                                                      // 264 TURBO MODE x4
    kSameAsEnglish,                                                      // 265 TURBO MODE x5
    kSameAsEnglish,                                                      // 266 BACKGROUND LAYER ON / OFF
    kSameAsEnglish,                                                      // 267 SPRITE LAYER ON / OFF
    kSameAsEnglish,                                                      // 268 FRAMESKIP 1
    kSameAsEnglish,                                                      // 269 FRAMESKIP 2
    kSameAsEnglish,                                                      // 270 FRAMESKIP 3
    kSameAsEnglish,                                                      // 271 FRAMESKIP 4
    kSameAsEnglish,                                                      // 272 FRAMESKIP 5
    kSameAsEnglish,                                                      // 273 FRAMESKIP AUTO
    kSameAsEnglish,                                                      // 274 FPS COUNTER ON / OFF
    kSameAsEnglish,                                                      // 275 VU-METER ON / OFF
    kSameAsEnglish,                                                      // 276 GAMEPAD CONFIG 1
    kSameAsEnglish,                                                      // 277 GAMEPAD CONFIG 2
    kSameAsEnglish,                                                      // 278 KEYBOARD CONFIG 1
    kSameAsEnglish,                                                      // 279 KEYBOARD CONFIG 2
    kSameAsEnglish,                                                      // 280 HOTROD CONFIG
    kSameAsEnglish,                                                      // 281 HOTROD SE CONFIG
    kSameAsEnglish,                                                      // 282 X-ARCADE 1P CONFIG
    kSameAsEnglish,                                                      // 283 X-ARCADE 2P CONFIG
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x83\x8a\x83\x5a\x83\x62\x83\x67",  // 284 ゲームをリセット
    // short action labels
    kSameAsEnglish,  // 285
    kSameAsEnglish,  // 286 Button Run
    kSameAsEnglish,  // 287 Button Select
    kSameAsEnglish,  // 288 Button II
    kSameAsEnglish,  // 289 Button I
    kSameAsEnglish,  // 290 Left
    kSameAsEnglish,  // 291 Down
    kSameAsEnglish,  // 292 Right
    kSameAsEnglish,  // 293 Up
    kSameAsEnglish,  // 294 Button VI
    kSameAsEnglish,  // 295 Button V
    kSameAsEnglish,  // 296 Button IV
    kSameAsEnglish,  // 297 Button III
    kSameAsEnglish,  // 298 Left / Right
    kSameAsEnglish,  // 299 Up / Down
    kSameAsEnglish,  // 300 Up / Right / Down / Left
    kSameAsEnglish,  // 301 Auto I
    kSameAsEnglish,  // 302 Auto I
    kSameAsEnglish,  // 303 Auto I
    kSameAsEnglish,  // 304 Auto I
    kSameAsEnglish,  // 305 Auto II
    kSameAsEnglish,  // 306 Auto II
    kSameAsEnglish,  // 307 Auto II
    kSameAsEnglish,  // 308 Auto II
    kSameAsEnglish,  // 309 Slow
    kSameAsEnglish,  // 310 Turbo
    kSameAsEnglish,  // 311 Pause
    kSameAsEnglish,  // 312 Screenshot
    kSameAsEnglish,  // 313 Load #1
    kSameAsEnglish,  // 314 Load #2
    kSameAsEnglish,  // 315 Load #3
    kSameAsEnglish,  // 316 Load #4
    kSameAsEnglish,  // 317 Load #5
    kSameAsEnglish,  // 318 Load #6
    kSameAsEnglish,  // 319 Load #7
    kSameAsEnglish,  // 320 Load #8
    kSameAsEnglish,  // 321 Save #1
    kSameAsEnglish,  // 322 Save #2
    kSameAsEnglish,  // 323 Save #3
    kSameAsEnglish,  // 324 Save #4
    kSameAsEnglish,  // 325 Save #5
    kSameAsEnglish,  // 326 Save #6
    kSameAsEnglish,  // 327 Save #7
    kSameAsEnglish,  // 328 Save #8
    kSameAsEnglish,  // 329 Main Menu
    kSameAsEnglish,  // 330 Load Menu
    kSameAsEnglish,  // 331 Audio Menu
    kSameAsEnglish,  // 332 Video Menu
    kSameAsEnglish,  // 333 High-res
    kSameAsEnglish,  // 334 Fullscreen
    kSameAsEnglish,  // 335 Gamma +
    kSameAsEnglish,  // 336 Gamma -
    kSameAsEnglish,  // 337 Mute
    kSameAsEnglish,  // 338 Volume +
    kSameAsEnglish,  // 339 Volume -
    kSameAsEnglish,  // 340 Filter
    kSameAsEnglish,  // 341 PSG #1
    kSameAsEnglish,  // 342 PSG #2
    kSameAsEnglish,  // 343 PSG #3
    kSameAsEnglish,  // 344 PSG #4
    kSameAsEnglish,  // 345 PSG #5
    kSameAsEnglish,  // 346 PSG #6
    kSameAsEnglish,  // 347 Slow 30fps
    kSameAsEnglish,  // 348 Slow 20fps
    kSameAsEnglish,  // 349 Slow 15fps
    kSameAsEnglish,  // 350 Slow 12fps
    kSameAsEnglish,  // 351 Slow 10fps
    kSameAsEnglish,  // 352 Turbo x2
    kSameAsEnglish,  // 353 Turbo x3
    kSameAsEnglish,  // 354 Turbo x4
    kSameAsEnglish,  // 355 Turbo x5
    kSameAsEnglish,  // 356 BG Layer
    kSameAsEnglish,  // 357 SP Layer
    kSameAsEnglish,  // 358 Frameskip 1
    kSameAsEnglish,  // 359 Frameskip 2
    kSameAsEnglish,  // 360 Frameskip 3
    kSameAsEnglish,  // 361 Frameskip 4
    kSameAsEnglish,  // 362 Frameskip 5
    kSameAsEnglish,  // 363 Frameskip Auto
    kSameAsEnglish,  // 364 FPS
    kSameAsEnglish,  // 365 VU-M
    kSameAsEnglish,  // 366 PAD 1
    kSameAsEnglish,  // 367 PAD 2
    kSameAsEnglish,  // 368 KB 1
    kSameAsEnglish,  // 369 KB 2
    kSameAsEnglish,  // 370 KB 3
    kSameAsEnglish,  // 371 KB 4
    kSameAsEnglish,  // 372 KB 5
    kSameAsEnglish,  // 373 KB 6
    kSameAsEnglish,  // 374 Reset
    // words of the action pop-up menus
    kSameAsEnglish,                               // 375
    "RUN\x83\x7b\x83\x5e\x83\x93",                // 376 RUNボタン
    "SELECT\x83\x7b\x83\x5e\x83\x93",             // 377 SELECTボタン
    "II\x83\x7b\x83\x5e\x83\x93",                 // 378 IIボタン
    "I\x83\x7b\x83\x5e\x83\x93",                  // 379 Iボタン
    "\x81\xa9\x8d\xb6",                           // 380 ←左
    "\x81\xab\x89\xba",                           // 381 ↓下
    "\x81\xa8\x89\x45",                           // 382 →右
    "\x81\xaa\x8f\xe3",                           // 383 ↑上
    "VI\x83\x7b\x83\x5e\x83\x93",                 // 384 VIボタン
    "V\x83\x7b\x83\x5e\x83\x93",                  // 385 Vボタン
    "IV\x83\x7b\x83\x5e\x83\x93",                 // 386 IVボタン
    "III\x83\x7b\x83\x5e\x83\x93",                // 387 IIIボタン
    "\x8d\xb6 / \x89\x45",                        // 388 左 / 右
    "\x8f\xe3 / \x89\xba",                        // 389 上 / 下
    "\x8f\xe3 / \x89\x45 / \x89\xba / \x8d\xb6",  // 390 上 / 右 / 下 / 左
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93",   // 391 オプション
    "\x82\xc8\x82\xb5",                           // 392 なし
    "",                                           // 393
};
