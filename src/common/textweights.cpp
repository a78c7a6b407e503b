#include "common/textweights.h"

#include <bitset>
#include <string_view>

namespace {

// Hangul syllables in everyday use: common words, particles and endings,
// and the loanwords of phones and testing. Other syllables occur, but seldom.
constexpr std::u16string_view kCommonSyllables =
    u"가각간갈감갑값갓강같개객갱거건걸검겁것게겠겨격견결겸경계고곡곤골곳공과곽관광괜교구국군굴권귀규균그극근글금급긍기긴길김깅까깊깨꺼께꼭꼴꽃꾸꿈끄끈끊끌끝끼"
    u"나낙난날남납낮낸낼너널넘넣네넷녀년념녕노녹논놀농높놓뇌누눈뉴느는늘능니닉닌닐님"
    u"다닥단닫달담답당대댁더덕던덜데델도독돈돌동돼되된될됨두둔둘뒤드득든들듬등디딩따딱딸때떠떤떨또똑뚜뜨뜻띄"
    u"라락란람랍랑래랙랜램랫량러런럼럽렇레렉렌렛려력련렬령례로록론롤롭롯롱뢰료룡루룹류륙률르륵른를름릅릉리릭린릴림립링"
    u"마막만많말맑맘맛망맞매맥맨맵맹머먹먼멀메멘멜며면명몇모목몰몸못몽무묵문묻물뭐뮤므미민믿밀밉및"
    u"바박밖반받발밝밤밥방배백밴뱃버번벌범법벗베벤벨벽변별병보복본볼봄봉부북분불붙뷰브블비빈빌빔빙빛빠빨빼뻐뿐"
    u"사삭산살삼삽상새색샘생샤서석선설섬섭성세섹센셀셋셔션소속손솔송쇄쇼수숙순술숨숫쉬슈스슨슬습승시식신실심십싱싶싸쌍써썸쓰쓴씀씨"
    u"아악안않알암압앗았앙앞애액앤앱야약얀양얘어억언얼엄업없었엇엉에엑엔엘엠여역연열염엽영예옛오옥온올옴옵옷와완왕왜외요욕용우욱운울움웃웅워원월웨웹위윈유육윤율으은을음읍응의이익인일읽임입있잉잊"
    u"자작잔잘잠잡장재잭쟁저적전절점접정제젝젠젤져조족존졸종좋좌죄주죽준줄중줘쥐즈즉즌즐즘증지직진질짐집징짜짝짧째쪽찍"
    u"차착찬찰참창찾채책처척천철첨첩첫청체초촉촌총촬최추축춘출충취측층치칙친칠침칩칭"
    u"카칸칼캐캔캠캡커컨컬컴컵컷케켓켜켰코콘콜콤쿠쿨퀴큐크큰클큼키킨킬킹"
    u"타탁탄탈탐탑탕태택탭터턴털테텍텐텔템토톡톤톱통퇴투툴튜트특튼틀티틱틴틸팅"
    u"파판팔패팩팬퍼펌페펙펜펴편평폐포폭폰폴폼표푸풀품풋풍퓨프픈플피픽핀필핑"
    u"하학한할함합항해핵핸했행향허헌험헤헬혀현협형혜호혹혼홀홈홍화확환활황회획횟효후훈휘휴흐흑흔흘흥희흰히힌힘";

bool IsCommonSyllable(char16_t c)
{
    static const std::bitset<0xD7A4 - 0xAC00> common = [] {
        std::bitset<0xD7A4 - 0xAC00> set;
        for (const char16_t s : kCommonSyllables)
            set.set(s - 0xAC00);
        return set;
    }();
    return common.test(c - 0xAC00);
}

bool In(std::u32string_view set, char32_t c)
{
    return set.find(c) != std::u32string_view::npos;
}

// Accented letters of the western European languages, by how often they
// stand in their words.
constexpr std::u32string_view kFrequentLetters = U"áäçèéíñóöúüßàù";
constexpr std::u32string_view kRareLetters = U"åæøðþýÿÅÆØÐÞÝ";
// The letters of Latin Extended-A that western European text uses.
constexpr std::u32string_view kWesternExtended = U"œŒŸšŠžŽ";
// Signs written beside numbers and words; the others of Latin-1 are odd.
constexpr std::u32string_view kCommonSigns = U"¡£¥§©ª«®°±²³µ·º»¼½¾¿";

constexpr int kImpossible = -8;

bool IsLatinLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// The weight of one character read as UTF-8, before its neighbours count.
int Utf8CharWeight(char32_t c)
{
    if (c < 0xA0)
        return kImpossible; // C1 control codes
    if (c == 0xA0 || c == 0xAD)
        return -1; // no-break space, soft hyphen
    if (c < 0xC0)
        return In(kCommonSigns, c) ? 3 : 0;
    if (c < 0x100) {
        if (!IsLatinLetter(c))
            return 0;
        return In(kFrequentLetters, c) ? 4 : In(kRareLetters, c) ? 1 : 2;
    }
    if (In(kWesternExtended, c))
        return 2;
    if (c < 0x180)
        return 0; // Latin Extended-A: the central European languages
    if (c < 0x370)
        return -2; // Latin Extended-B, phonetic letters, modifiers, combining marks
    if (c < 0x530)
        return 1; // Greek, Cyrillic
    return 0;
}

} // namespace

int Utf8RunWeight(const char32_t* chars, int count, RunNeighbour before, RunNeighbour after)
{
    const bool letterBefore = before == RunNeighbour::Letter;
    const bool letterAfter = after == RunNeighbour::Letter;
    int weight = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = chars[i];
        int w = Utf8CharWeight(c);
        if (IsLatinLetter(c)) {
            // An accented letter sits in a word of plain letters; two in a
            // row, or one alone, are seldom.
            if (c >= 0x100 && !In(kWesternExtended, c) && (letterBefore || letterAfter))
                w -= 2; // a rare extended letter glued to plain ones ("HomeŰ")
            else if (letterBefore && letterAfter)
                w += 1;
            else if (!letterBefore && !letterAfter)
                w -= 1;
            if (i > 0 && IsLatinLetter(chars[i - 1]))
                w -= 2;
        } else if (c < 0xC0 && w > 0) {
            if (i == 0 && before == RunNeighbour::Digit)
                w += 2; // 1º, 2ª, 20°, 10³
            else if (letterBefore && letterAfter)
                w -= 2;
        }
        weight += w;
    }
    return weight;
}

int Cp949RunWeight(const char16_t* chars, const bool* extended, int count, RunNeighbour before, RunNeighbour after)
{
    int weight = 0;
    bool hangul = false;
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c >= 0xAC00 && c <= 0xD7A3) {
            hangul = true;
            weight += extended[i] ? -4 : IsCommonSyllable(c) ? 4 : 1;
        } else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
            weight -= 1; // Hanja
        }
    }
    // Korean follows a Latin word ("Home키"), seldom a lone syllable before
    // one, never inside one.
    if (hangul && after == RunNeighbour::Letter && (before == RunNeighbour::Letter || count == 1))
        weight -= 2;
    return weight;
}
