// Action identifiers and the process-wide registry. Each test uses numbers and names of its own,
// since registrations last for the whole process.
#include <gtest/gtest.h>

#include <vesk/input/action_id.h>

namespace {

using namespace vesk::input;

// Reaches the protected constructor, as a game's own identifier type would.
struct ById : ActionId {
    explicit ById(unsigned int id) : ActionId(id) {}
};

// Goes both ways for each constant, from name to number and from number to name, so a constant
// filed under a neighbour's number or name shows up.
TEST(ActionIdRegistry, KnowsEveryPredefinedIdentifierByNameAndNumber) {
    const struct {
        const ActionId& constant;
        unsigned int number;
        const char* name;
    } rows[] = {
        {ACTIONID_NONE, 0, "none"},
        {ACTIONID_FORWARD, 1, "forward"},
        {ACTIONID_REVERSE, 2, "reverse"},
        {ACTIONID_STRAFE_LEFT, 3, "strafe_left"},
        {ACTIONID_STRAFE_RIGHT, 4, "strafe_right"},
        {ACTIONID_ROTATE_LEFT, 5, "rotate_left"},
        {ACTIONID_ROTATE_RIGHT, 6, "rotate_right"},
        {ACTIONID_UP, 7, "up"},
        {ACTIONID_DOWN, 8, "down"},
        {ACTIONID_LEFT, 9, "left"},
        {ACTIONID_RIGHT, 10, "right"},
        {ACTIONID_PITCH_UP, 11, "pitch_up"},
        {ACTIONID_PITCH_DOWN, 12, "pitch_down"},
        {ACTIONID_USE, 13, "use"},
        {ACTIONID_FIRE1, 14, "fire1"},
        {ACTIONID_FIRE2, 15, "fire2"},
        {ACTIONID_USER, 10000, "user"},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, since the expectations share their lines between all
        // rows.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.constant.id(), row.number);
        EXPECT_EQ(row.constant.getName(), row.name);
        const ActionId byName = ActionIdRegistry::getByName(row.name);
        EXPECT_EQ(byName.id(), row.number);
        const ActionId byNumber = ActionIdRegistry::getById(row.number);
        EXPECT_EQ(byNumber.getName(), row.name);
    }
}

// Lookup by name is exact: a capital letter or a trailing space finds nothing. The numbers lie at
// the edges of the predefined ones, 16 just after fire2 (15) and 9999 just before user (10000), so
// no test in the same process may register them.
TEST(ActionIdRegistry, FailedLookupsGiveNone) {
    for (const ActionId& id : {ActionIdRegistry::getByName("Forward"), ActionIdRegistry::getByName("forward "),
                               ActionIdRegistry::getById(16), ActionIdRegistry::getById(9999)}) {
        EXPECT_EQ(id.id(), 0u);
        EXPECT_EQ(id.getName(), "none");
    }
}

// The inner braces end the identifier's life before the lookups, so what they find can only come
// from the registry.
TEST(ActionIdRegistry, RegistersNewIdentifiersForGood) {
    { ActionId temporary(100, "jump_test"); }
    EXPECT_EQ(ActionIdRegistry::getByName("jump_test").id(), 100u);
    EXPECT_EQ(ActionIdRegistry::getById(100).getName(), "jump_test");
}

// A clash refuses the whole registration, not just the half that is taken: 200 stays unknown
// although the number was free, and "forward_again_test" stays unknown although the name was free.
// The identifier itself still keeps the number and name it was given.
TEST(ActionIdRegistry, FirstRegistrationOfANameOrNumberWins) {
    const ActionId takenName(200, "forward");
    EXPECT_EQ(ActionIdRegistry::getByName("forward").id(), 1u);
    EXPECT_EQ(ActionIdRegistry::getById(200), ACTIONID_NONE);
    EXPECT_EQ(takenName.id(), 200u);
    EXPECT_EQ(takenName.getName(), "forward");
    EXPECT_TRUE(takenName == ById(200)) << "equal to every identifier numbered 200, whatever its name";

    const ActionId takenNumber(1, "forward_again_test");
    EXPECT_EQ(ActionIdRegistry::getByName("forward_again_test"), ACTIONID_NONE);
    EXPECT_TRUE(takenNumber == ACTIONID_FORWARD);
    EXPECT_EQ(ActionIdRegistry::getById(1).getName(), "forward");
}

// A game learns of a collision from the identifier itself; the first registration still wins.
TEST(ActionIdRegistry, StatusTellsWhatAnEarlierIdentifierTook) {
    // These two must exist before the table is built: the first takes number 700 and the second
    // takes the name "status_other_test", which together make the row with both taken.
    const ActionId mine(700, "status_test");
    const ActionId other(701, "status_other_test");
    // The rows hold copies, so the status has to follow from the number and name alone and not
    // from which object did the registering.
    const struct {
        ActionId id;
        ActionIdStatus status;
    } rows[] = {
        {ACTIONID_FORWARD, AIS_REGISTERED},
        {ACTIONID_NONE, AIS_REGISTERED},
        {ACTIONID_USER, AIS_REGISTERED},
        {mine, AIS_REGISTERED},
        {ActionId(7, "jump_status_test"), AIS_NUMBER_TAKEN},  // 7 is "up"
        {ActionId(0, "nothing_status_test"), AIS_NUMBER_TAKEN},
        {ActionId(702, "forward"), AIS_NAME_TAKEN},
        {ActionId(703, "none"), AIS_NAME_TAKEN},
        {ActionId(700, "status_other_test"), AIS_BOTH_TAKEN},
        {ById(704), AIS_NAME_TAKEN},  // named "none", as the protected constructor names an unknown number
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.id.id()) + " " + row.id.getName());
        EXPECT_EQ(ActionIdRegistry::status(row.id), row.status);
    }
    // The refused identifiers in the table changed nothing: 7 and "forward" still lead to their
    // first owners, and a free name that came with a taken number was not filed.
    EXPECT_EQ(ActionIdRegistry::getById(7).getName(), "up");
    EXPECT_EQ(ActionIdRegistry::getByName("forward").id(), 1u);
    EXPECT_EQ(ActionIdRegistry::getByName("jump_status_test"), ACTIONID_NONE);
}

// An empty name is not treated as a missing one. Like the others, this registration lasts, so from
// here on a lookup of the empty name gives 300 in this process.
TEST(ActionIdRegistry, RegistersAnEmptyNameLikeAnyOther) {
    const ActionId empty(300, "");
    EXPECT_EQ(ActionIdRegistry::getByName("").id(), 300u);
}

// Copy construction and assignment both carry number and name over together. The last check shows
// that 401 keeps its registered name even after the copy made from it was overwritten with 400.
TEST(ActionIdRegistry, CopyingRegistersNothing) {
    const ActionId original(400, "copied_test");
    // A copy of a registered identifier is no way to register the same name under another number.
    ActionId other(401, "only_copy_test");
    ActionId copy(other);
    copy = original;
    EXPECT_EQ(copy.id(), 400u);
    EXPECT_EQ(copy.getName(), "copied_test");
    EXPECT_EQ(ActionIdRegistry::getById(401).getName(), "only_copy_test");
}

TEST(ActionIdRegistry, ListsEveryIdentifierInAscendingNumber) {
    const ActionId listed(600, "listed_test");
    const std::vector<ActionId> all = ActionIdRegistry::getAll();
    // The 17 predefined identifiers and the one made above. Other tests in the same process may
    // have added more, so this is a lower bound and not an exact count.
    ASSERT_GE(all.size(), 18u);
    EXPECT_EQ(all.front().getName(), "none");
    // Strictly less, so a number listed twice fails as well as one out of order.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].id(), all[i].id());
    bool found = false;
    // Looks for the pair, so 600 listed under another name does not count.
    for (const ActionId& id : all) found |= id.id() == 600 && id.getName() == "listed_test";
    EXPECT_TRUE(found);
}

// An unknown number is kept while the name falls back to "none", so such an identifier shares its
// name with ACTIONID_NONE but is not equal to it.
TEST(ActionId, ProtectedConstructorTakesTheRegisteredNameOrNone) {
    const ById unknown(12345);
    EXPECT_EQ(unknown.id(), 12345u);
    EXPECT_EQ(unknown.getName(), "none");
    EXPECT_EQ(ActionIdRegistry::getById(12345), ACTIONID_NONE);  // and registers nothing
    EXPECT_EQ(ById(14).getName(), "fire1");
}

TEST(ActionId, EqualityLooksAtNumbersOnly) {
    const ActionId a(500, "same_number_test");
    // Number 500 is already taken by `a`, yet this identifier keeps it along with its own name. It
    // is not const because the reversed comparison below needs a non-const left side.
    ActionId b(500, "other_name_test");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b == a);  // the non-const overload
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != ACTIONID_FORWARD);
    EXPECT_EQ(static_cast<unsigned int>(b), 500u);
}

// What a result subscriber does with the const identifier it is handed.
const char* describe(const ActionId& id) {
    // Compiles only while a const identifier converts implicitly to an integer: a switch does not
    // consider an explicit conversion, and a non-const one could not be called here.
    switch (id) {
        case 1:
            return "forward";
        case 14:
            return "fire1";
        default:
            return "other";
    }
}

TEST(ActionId, ConvertsToItsNumberFromConstCode) {
    EXPECT_STREQ(describe(ACTIONID_FORWARD), "forward");
    EXPECT_STREQ(describe(ActionIdRegistry::getByName("fire1")), "fire1");
    EXPECT_STREQ(describe(ACTIONID_NONE), "other");
    // A number beyond the predefined ones, read through an explicit cast where the checks above
    // rely on the implicit conversion.
    const ActionId constant(501, "const_conversion_test");
    EXPECT_EQ(static_cast<unsigned int>(constant), 501u);
}

}  // namespace
