#include "script/message/SpeakerNameTable.h"

#include "script/ShiftJis.h"

// Speaker names in code page 932. Entry 0 stands for a speaker not yet
// introduced; 1-33 are the characters, 34-48 roles. The name plate cell of a
// speaker is its position plus one.
const char* const SpeakerNameTable[kSpeakerNameCount] = {
    "\x81\x48\x81\x48\x81\x48",  // 0 ？？？
    "\x90\x5E\x8E\xC4",  // 1 真柴
    "\x90\xE7\x91\x81",  // 2 千早
    "\x8E\x9E\x94\x43",  // 3 時任
    "\x96\xC2\x8A\x43",  // 4 鳴海
    "\x8A\x8B\x90\xBC",  // 5 葛西
    "\x95\x58\x8E\xBA",  // 6 氷室
    "\x89\x4A\x8B\x7B",  // 7 雨宮
    "\x92\xA9\x96\xB6",  // 8 朝霧
    "\x94\x92\x90\xCE",  // 9 白石
    "\x8D\x95\x90\xEC",  // 10 黒川
    "\x8B\xCB\x90\xB6",  // 11 桐生
    "\x93\xA1\x93\xB0",  // 12 藤堂
    "\x90\x85\x8F\xE9",  // 13 水城
    "\x91\x81\x90\xA3",  // 14 早瀬
    "\x8B\x76\x89\x93",  // 15 久遠
    "\x93\x8C\x89\x5F",  // 16 東雲
    "\x96\xB6\x93\x87",  // 17 霧島
    "\x8C\xE4\x89\x65",  // 18 御影
    "\x90\x5F\x8A\x79",  // 19 神楽
    "\x8C\x8E\x89\xAA",  // 20 月岡
    "\x95\x41",  // 21 柊
    "\x95\x96",  // 22 楓
    "\xE2\xBE",  // 23 篝
    "\x92\xDB",  // 24 紬
    "\x93\x94",  // 25 灯
    "\xE0\x59",  // 26 澪
    "\x93\xE2",  // 27 凪
    "\x8E\xB4",  // 28 雫
    "\x97\xE9",  // 29 鈴
    "\x8A\xC2",  // 30 環
    "\x88\xBB",  // 31 綾
    "\x8C\x75",  // 32 蛍
    "\x8B\xD5",  // 33 琴
    "\x8C\x78\x95\x94",  // 34 警部
    "\x8C\x59\x8E\x96",  // 35 刑事
    "\x8F\x84\x8D\xB8",  // 36 巡査
    "\x88\xE3\x8E\x74",  // 37 医師
    "\x8B\x4C\x8E\xD2",  // 38 記者
    "\x8F\x97\x8F\xAB",  // 39 女将
    "\x89\x77\x88\xF5",  // 40 駅員
    "\x8E\xD4\x8F\xB6",  // 41 車掌
    "\x93\x58\x8E\xE5",  // 42 店主
    "\x8A\xC7\x97\x9D\x90\x6C",  // 43 管理人
    "\x98\x56\x90\x6C",  // 44 老人
    "\x8F\xAD\x94\x4E",  // 45 少年
    "\x8F\xAD\x8F\x97",  // 46 少女
    "\x92\x6A",  // 47 男
    "\x8F\x97",  // 48 女
};

uint8_t FindSpeakerIndex(const char* name) {
    if (name == nullptr) return 0;
    for (int i = 0; i < kSpeakerNameCount; ++i) {
        if (sjis::EqualNoCase(name, SpeakerNameTable[i])) return static_cast<uint8_t>(i + 1);
    }
    return 0;
}
