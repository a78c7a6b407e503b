#include "common/textshapeweights.h"

#include <algorithm>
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

bool In(std::u16string_view set, char16_t c)
{
    return set.find(c) != std::u16string_view::npos;
}

// Where a character stands among letters: alone (no letter beside it), at
// the start of a word, inside one, or at its end.
enum Place { Alone, Initial, Medial, Final };

Place PlaceOf(bool letterBefore, bool letterAfter)
{
    if (letterBefore)
        return letterAfter ? Medial : Final;
    return letterAfter ? Initial : Alone;
}

constexpr int kImpossible = -8;

// How often each accented letter of the western European languages stands
// alone (a word of its own: "à", "è", "å", "ý"; the letters that are no
// word alone, "ü", "ù", seldom do), starts a word ("über", "écran"), sits
// inside one ("Gerät") or ends one ("café", "città"), as a weight.
struct LetterWeights {
    char32_t letter;
    int weight[4]; // by Place
};
constexpr LetterWeights kWesternLetters[] = {
    {U'á', {1, 3, 5, 5}}, {U'à', {5, 1, 2, 5}}, {U'â', {-2, 1, 4, 1}}, {U'ã', {-2, 0, 5, 3}},
    {U'ä', {-2, 3, 5, 1}}, {U'å', {2, 3, 4, 3}}, {U'æ', {-2, 1, 3, 1}}, {U'ç', {-2, 2, 5, 1}},
    {U'è', {4, 1, 5, 3}}, {U'é', {3, 5, 6, 5}}, {U'ê', {1, 1, 4, 3}}, {U'ë', {-2, 1, 3, 2}},
    {U'ì', {-2, 0, 2, 4}}, {U'í', {-2, 2, 5, 4}}, {U'î', {-2, 1, 3, 1}}, {U'ï', {-2, 1, 3, 1}},
    {U'ð', {-2, 0, 2, 1}}, {U'ñ', {-2, 0, 5, 1}}, {U'ò', {-2, 0, 2, 4}}, {U'ó', {1, 2, 5, 4}},
    {U'ô', {1, 1, 4, 2}}, {U'õ', {-2, 0, 4, 1}}, {U'ö', {1, 3, 5, 2}}, {U'ø', {1, 1, 4, 1}},
    {U'ù', {-2, 0, 1, 3}}, {U'ú', {-2, 2, 4, 3}}, {U'û', {-2, 0, 3, 1}}, {U'ü', {-2, 3, 5, 3}},
    {U'ý', {0, 0, 3, 2}}, {U'þ', {-2, 1, 1, 0}}, {U'ÿ', {-2, 0, 1, 1}}, {U'ß', {-2, 0, 5, 4}},
};
// Letters of Latin Extended-A that Polish, Czech, Slovak, Hungarian,
// Romanian, Turkish, Latvian, Lithuanian and Vietnamese write every day
// ("cũ", "nĩa", "Įkrovimas"), and French œ; the rest of the block is seldom
// seen in a test lab's comments. Vietnamese ơ and ư weigh as these, the only
// letters of Latin Extended-B that do; the others are in no alphabet.
// None of them is a word alone but Hungarian "ő", Lithuanian "į" and the
// Vietnamese particles "ơ" and "ư", which are written small; a lab that
// tests a keyboard letter by letter still writes the others alone ("ż",
// "İ"), seldom, and a capital so (a key's label) more often than a small
// one. Greenlandic "ĸ", "ŉ" and the long "ſ" are out of use.
constexpr std::u32string_view kEuropeanExtended = U"āăąćčďđēėęěģĩīįıķĺļľłńņňőœŕřśşšţťũūůűųźżž";
constexpr int kEuropeanExtendedWeights[4] = {-5, 2, 3, 1};
constexpr int kOtherExtendedWeights[4] = {kImpossible, -1, -1, -1};
constexpr std::u32string_view kOneLetterWords = U"őŐįĮơư";
constexpr int kOneLetterWordWeight = -2;
constexpr int kCapitalAloneWeight = 2;
constexpr std::u32string_view kOutOfUse = U"ĸŉſ";

// Signs written after a number ("1º", "2ª", "20°", "½"; "ª" nowhere else),
// after a word ("N°", "m²", "Galaxy®", "don´t"), before one ("¿Listo?",
// "«Text»"), before a number ("¥ 980", "£5", "§ 3", "±5", "× 2") or alone
// ("© 2024"), as a weight, the no-break space French puts before "?" and
// "!", and "¬", which many European keyboards carry on a key and a test of
// them types; the other Latin-1 signs are hardly ever typed.
struct SignWeights {
    char32_t sign;
    int afterNumber, afterWord, beforeWord, beforeNumber, alone;
};
constexpr SignWeights kSignWeights[] = {
    {U'\u00A0', 2, 2, 1, 0, 0}, {U'´', 0, 3, 0, 0, 0}, {U'¡', 0, 0, 3, 1, 1}, {U'¢', 1, 0, 0, 4, 1},
    {U'£', 2, 0, 2, 4, 2}, {U'¥', 2, 0, 2, 4, 2}, {U'§', 0, 0, 1, 4, 3}, {U'©', 0, 1, 1, 3, 3},
    {U'ª', 5, 0, 0, -2, -2}, {U'«', 0, 0, 3, 2, 2}, {U'®', 0, 3, 0, 2, 2}, {U'°', 5, 3, 3, 2, 2},
    {U'±', 1, 0, 2, 4, 3}, {U'²', 3, 4, 0, 0, 0}, {U'³', 3, 4, 0, 0, 0}, {U'µ', 2, 0, 3, 1, 1},
    {U'·', 0, 1, 0, 2, 2}, {U'¹', 2, 2, 0, 0, 0}, {U'º', 5, 3, 0, 1, 1}, {U'»', 0, 3, 0, 2, 2},
    {U'¼', 4, 0, 0, 3, 3}, {U'½', 4, 0, 0, 3, 3}, {U'¾', 4, 0, 0, 3, 3}, {U'¿', 0, 0, 3, 1, 1},
    {U'×', 3, 0, 0, 3, 2}, {U'÷', 2, 0, 0, 3, 2}, {U'¬', 0, 0, 0, 0, 0},
};

constexpr int kOddSign = -9;
constexpr int kOhmAfterNumber = 5;

// The consonants a Vietnamese syllable begins with.
bool IsVietnameseOnset(QByteArrayView letters)
{
    static constexpr const char* kOnsets[] = {"b", "c", "ch", "d", "g",  "gh", "gi", "h", "k", "kh", "l",  "m",  "n",
                                              "ng", "ngh", "nh", "p", "ph", "qu", "r",  "s", "t", "th", "tr", "v", "x"};
    return std::any_of(std::begin(kOnsets), std::end(kOnsets),
                       [letters](const char* onset) { return letters.compare(onset, Qt::CaseInsensitive) == 0; });
}

bool IsLetter(RunNeighbour n)
{
    return n == RunNeighbour::Capital || n == RunNeighbour::Small || n == RunNeighbour::LastLetter;
}

bool IsLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

bool IsUpper(char32_t c)
{
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if (c == 0x178 || c == 0x1A0 || c == 0x1AF)
        return true; // Ÿ, Ơ, Ư
    // Latin Extended-A pairs a capital with its small letter: even code
    // points first, odd ones from Ĺ to Ň and from Ź to Ž.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1;
    return c >= 0x100 && c <= 0x177 && c != 0x138 && c % 2 == 0;
}

char32_t Lower(char32_t c)
{
    if (!IsUpper(c))
        return c;
    if (c == 0x178)
        return 0xFF;
    return c < 0x100 ? c + 0x20 : c + 1;
}

int LetterWeight(char32_t c, Place place)
{
    const char32_t lower = Lower(c);
    for (const LetterWeights& l : kWesternLetters)
        if (l.letter == lower)
            return l.weight[place];
    const bool vietnamese = lower == U'ơ' || lower == U'ư';
    if (place == Alone && kOneLetterWords.find(c) != std::u32string_view::npos)
        return kOneLetterWordWeight;
    if (kOutOfUse.find(c) != std::u32string_view::npos)
        return kImpossible;
    if ((c >= 0x100 && c < 0x180) || vietnamese) {
        const bool european = vietnamese || kEuropeanExtended.find(lower) != std::u32string_view::npos;
        const int weight = (european ? kEuropeanExtendedWeights : kOtherExtendedWeights)[place];
        if (european && c != lower && place == Alone)
            return weight + kCapitalAloneWeight;
        return c != lower && place == Initial ? weight - 1 : weight; // fewer words start with one
    }
    if (c >= 0x370 && c <= 0x52F)
        return place == Alone ? 1 : 2; // Greek, Cyrillic
    return kImpossible; // Latin Extended-B and the phonetic letters
}

int SignWeight(char32_t c, RunNeighbour before, bool letterBefore, RunNeighbour after)
{
    if (c < 0xA0)
        return kImpossible; // C1 control codes
    for (const SignWeights& s : kSignWeights)
        if (s.sign == c) {
            if (before == RunNeighbour::Digit)
                return s.afterNumber;
            if (letterBefore)
                return s.afterWord;
            if (IsLetter(after))
                return s.beforeWord;
            return after == RunNeighbour::Digit ? s.beforeNumber : s.alone;
        }
    return c < 0x300 ? kOddSign : 0; // the odd signs, modifier letters; other scripts' signs
}

// Hangul syllables that follow a Latin word as the head of a compound
// ("Home키", "Log창", "AP칩", "Excel표", "UI화"), those that are words of
// their own ("키 입력", "칩 체크", "1회"), and the counters written after a
// number ("2칸", "1회", "3초", "5개"); no other syllable is ("30짜" is "30¥").
constexpr std::u16string_view kAfterLatinWord = u"키창칩칸칼캠킷표화틀";
constexpr std::u16string_view kOneSyllableWords = u"짐짝창책천칩칸칼캠캡컵키킬탑틀표품풀호혹홀홈화확회효";
constexpr int kOneSyllableWordWeight = 6;
constexpr std::u16string_view kCounters =
    u"개명분번회초시일월년살세장권대척채켤마잔병벌송그자통층칸줄쪽편곡점위등배원달건곳차호화째주평톤킬팩캔컵판단급기도";

} // namespace

int Utf8RunWeight(const char32_t* chars, int count, RunNeighbour before, RunNeighbour after,
                  QByteArrayView lettersBefore)
{
    int weight = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = chars[i];
        const bool letterBefore = i > 0 ? IsLetter(chars[i - 1]) : IsLetter(before);
        const bool letterAfter = i + 1 < count ? IsLetter(chars[i + 1]) : IsLetter(after);
        if (c == U'Ω' && i == 0 && before == RunNeighbour::Digit) {
            weight += kOhmAfterNumber; // the ohm sign: "54 mΩ", "10kΩ"
            continue;
        }
        if (!IsLetter(c)) {
            const RunNeighbour next = i + 1 < count ? (letterAfter ? RunNeighbour::Small : RunNeighbour::Other) : after;
            weight += SignWeight(c, i == 0 ? before : RunNeighbour::Other, letterBefore, next);
            continue;
        }
        const Place place = PlaceOf(letterBefore, letterAfter);
        // "â" comes before two letters or more ("tâche", "Câmera"), and
        // before a word's last only in a Vietnamese syllable ("giây", "Lâu",
        // "cân"), after one of the language's first consonants; elsewhere
        // it weighs as it does alone: "Log창x" is not "Logâx".
        if (c == U'â' && place == Medial && i + 1 == count && after == RunNeighbour::LastLetter &&
            (i > 0 || !IsVietnameseOnset(lettersBefore)))
            weight += LetterWeight(c, Alone);
        else
            weight += LetterWeight(c, place);
        // A capital after a small letter: "HomeŰ", not a word.
        const bool smallBefore = i > 0 ? IsLetter(chars[i - 1]) && !IsUpper(chars[i - 1]) : before == RunNeighbour::Small;
        if (IsUpper(c) && smallBefore)
            weight -= 3;
    }
    return weight;
}

int Cp949RunWeight(const char16_t* chars, const char* extended, int count, RunNeighbour before, RunNeighbour after)
{
    int weight = 0;
    bool hangul = false;
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c >= 0xAC00 && c <= 0xD7A3) {
            hangul = true;
            weight += extended[i] ? -4 : IsCommonSyllable(c) ? 3 : 0;
        } else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
            weight -= 1; // Hanja
        } else {
            weight -= 3; // the user-defined rows
        }
    }
    if (!hangul)
        return weight;
    // Korean follows a Latin word or stands apart; it seldom comes right
    // before one and hardly ever inside one.
    switch (PlaceOf(IsLetter(before), IsLetter(after))) {
    case Medial:
        if (count == 1) // "Home키x2" still; other syllables hardly
            return In(kAfterLatinWord, chars[0]) ? weight - 1 : weight - 3;
        return weight - 2;
    case Initial: return weight - 1;
    case Final:
        if (count == 1)
            return In(kAfterLatinWord, chars[0]) ? 4 : weight - 1;
        return weight;
    case Alone:
        if (count == 1 && (before != RunNeighbour::Digit || !In(kCounters, chars[0])))
            return In(kOneSyllableWords, chars[0]) ? kOneSyllableWordWeight : weight - 3;
        return weight;
    }
    return weight;
}
