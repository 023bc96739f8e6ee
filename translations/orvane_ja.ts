<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>TForm1</name>
    <message>
        <source>Erase the keymap saved in the keyboard&apos;s EEPROM?</source>
        <translation>キーボードの EEPROM に保存されたキーマップを消去しますか？</translation>
    </message>
    <message>
        <source>The keyboard keeps no other copy. Save it to a project file first if you may want it back.</source>
        <translation>キーボードには他の控えが残りません。後で戻したくなりそうなら、先にプロジェクトファイルに保存してください。</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Read all</source>
        <translation>全読込</translation>
    </message>
    <message>
        <source>Write all</source>
        <translation>全書込</translation>
    </message>
</context>
<context>
    <name>TForm1Controls</name>
    <message>
        <source>List the serial ports again</source>
        <translation>シリアルポートの一覧を更新します</translation>
    </message>
    <message>
        <source>Open the chosen port and read the keyboard: its version (VER), the layer (LAYER), that layer&apos;s keymap (KMS?) and the LED colour (LED?)</source>
        <translation>選んだポートを開いてキーボードを読み込みます：バージョン（VER）、レイヤー（LAYER）、そのレイヤーのキーマップ（KMS?）、LED の色（LED?）</translation>
    </message>
    <message>
        <source>Close the port; commands not yet answered are dropped</source>
        <translation>ポートを閉じます。応答待ちのコマンドは破棄されます</translation>
    </message>
    <message>
        <source>Save the keymap, key positions and keycode list to a project file (Ctrl+S)</source>
        <translation>キーマップ、キー配置、キーコード一覧をプロジェクトファイルに保存します（Ctrl+S）</translation>
    </message>
    <message>
        <source>Load a project file (Ctrl+O)</source>
        <translation>プロジェクトファイルを読み込みます（Ctrl+O）</translation>
    </message>
    <message>
        <source>Export keymap.h…</source>
        <translation>keymap.h 書き出し…</translation>
    </message>
    <message>
        <source>Write the keymap as the firmware&apos;s keymap.h</source>
        <translation>キーマップをファームウェアの keymap.h として書き出します</translation>
    </message>
    <message>
        <source>Export picture…</source>
        <translation>画像を書き出し…</translation>
    </message>
    <message>
        <source>Draw the layer on screen as a PNG or SVG picture, or every layer as a PDF</source>
        <translation>表示中のレイヤーを PNG・SVG 画像に、または全レイヤーを PDF に書き出します</translation>
    </message>
    <message>
        <source>Export layout…</source>
        <translation>配列を書き出し…</translation>
    </message>
    <message>
        <source>Write the key layout as KLE JSON, with the matrix position and the label of the layer on screen on every key</source>
        <translation>キー配列を KLE JSON で書き出します。各キーにマトリクス位置と表示中のレイヤーのラベルが入ります</translation>
    </message>
    <message>
        <source>Open keyboard…</source>
        <translation>キーボードを開く…</translation>
    </message>
    <message>
        <source>Start a project from a keyboard&apos;s firmware folder (config.h, keycode.h, keymap.h) and, optionally, its key layout file (KLE, VIA/Vial, QMK info.json or a key position list)</source>
        <translation>キーボードのファームウェアフォルダー（config.h、keycode.h、keymap.h）と、必要ならキー配列ファイル（KLE、VIA/Vial、QMK の info.json、キー位置リスト）からプロジェクトを始めます</translation>
    </message>
    <message>
        <source>Ask the keyboard for its firmware version (sends VER)</source>
        <translation>キーボードのファームウェアのバージョンを問い合わせます（VER を送信）</translation>
    </message>
    <message>
        <source>Ask the keyboard how many layers it has (sends NOL?)</source>
        <translation>キーボードのレイヤー数を問い合わせます（NOL? を送信）</translation>
    </message>
    <message>
        <source>Ask the keyboard for its LED colour (sends LED?)</source>
        <translation>キーボードの LED の色を問い合わせます（LED? を送信）</translation>
    </message>
    <message>
        <source>Read the selected layer&apos;s keymap from the keyboard into the view (sends KMS?)</source>
        <translation>選んだレイヤーのキーマップをキーボードから読み込んで表示します（KMS? を送信）</translation>
    </message>
    <message>
        <source>Write the layer on screen to the keyboard, into that same layer (sends LAYER and KMS)</source>
        <translation>表示中のレイヤーをキーボードの同じレイヤーに書き込みます（LAYER と KMS を送信）</translation>
    </message>
    <message>
        <source>Erase the keymap saved in the keyboard&apos;s EEPROM (sends CLRE2P; asks first)</source>
        <translation>キーボードの EEPROM に保存されたキーマップを消去します（CLRE2P を送信。実行前に確認します）</translation>
    </message>
    <message>
        <source>Make the keyboard load its keymap from its EEPROM (sends LOAD)</source>
        <translation>キーボードに EEPROM からキーマップを読み込ませます（LOAD を送信）</translation>
    </message>
    <message>
        <source>Make the keyboard save its keymap to its EEPROM (sends SAVE)</source>
        <translation>キーボードにキーマップを EEPROM へ保存させます（SAVE を送信）</translation>
    </message>
    <message>
        <source>Show the source layer&apos;s keymap in the view; nothing is sent</source>
        <translation>コピー元レイヤーのキーマップを表示します。キーボードには何も送りません</translation>
    </message>
    <message>
        <source>Send the debug command DBG1</source>
        <translation>デバッグコマンド DBG1 を送信します</translation>
    </message>
    <message>
        <source>Filter keycodes (Ctrl+F)</source>
        <translation>キーコードを絞り込み（Ctrl+F）</translation>
    </message>
    <message>
        <source>Developer test: save the keymap to test.keymap beside the program and load it back</source>
        <translation>開発者向けテスト：キーマップをプログラムと同じ場所の test.keymap に保存し、読み戻します</translation>
    </message>
    <message>
        <source>Developer test: does nothing</source>
        <translation>開発者向けテスト：何もしません</translation>
    </message>
    <message>
        <source>Developer test: save the key positions to test.keypos beside the program</source>
        <translation>開発者向けテスト：キー位置をプログラムと同じ場所の test.keypos に保存します</translation>
    </message>
    <message>
        <source>Developer test: load the key positions from test.keypos beside the program</source>
        <translation>開発者向けテスト：プログラムと同じ場所の test.keypos からキー位置を読み込みます</translation>
    </message>
    <message>
        <source>Developer test: save the keycode list to test.dict beside the program</source>
        <translation>開発者向けテスト：キーコード一覧をプログラムと同じ場所の test.dict に保存します</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>シリアルポート</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Source layer for Copy From</source>
        <translation>コピー元のレイヤー</translation>
    </message>
    <message>
        <source>LED red</source>
        <translation>LED の赤</translation>
    </message>
    <message>
        <source>LED green</source>
        <translation>LED の緑</translation>
    </message>
    <message>
        <source>LED blue</source>
        <translation>LED の青</translation>
    </message>
    <message>
        <source>LED to colour</source>
        <translation>色を設定する LED</translation>
    </message>
    <message>
        <source>Keycode filter</source>
        <translation>キーコードの絞り込み</translation>
    </message>
    <message>
        <source>Keycodes</source>
        <translation>キーコード一覧</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Read all</source>
        <translation>全読込</translation>
    </message>
    <message>
        <source>Read the whole keyboard: every layer into the project, as one step you can undo (sends NOL?, then LAYER and KMS? for each layer)</source>
        <translation>キーボード全体を読み込みます。全レイヤーをプロジェクトに取り込み、1 回の操作として元に戻せます（NOL? の後、レイヤーごとに LAYER と KMS? を送信）</translation>
    </message>
    <message>
        <source>Write all</source>
        <translation>全書込</translation>
    </message>
    <message>
        <source>Write the whole keyboard: every layer of the project, then each read back to check it (sends KMS? and NOL?, then LAYER and KMS for each layer, then LAYER and KMS? for each)</source>
        <translation>キーボード全体に書き込みます。プロジェクトの全レイヤーを書き込み、それぞれ読み戻して照合します（KMS? と NOL? の後、レイヤーごとに LAYER と KMS、続いてレイヤーごとに LAYER と KMS? を送信）</translation>
    </message>
    <message>
        <source>Layers…</source>
        <translation>レイヤー…</translation>
    </message>
    <message>
        <source>Swap, move, copy, clear or reset the layer on screen in Orvane&apos;s copy; nothing is sent</source>
        <translation>表示中のレイヤーを Orvane 側の控えで入れ替え・移動・コピー・消去・初期化します。キーボードには何も送りません</translation>
    </message>
    <message>
        <source>Swap with source layer</source>
        <translation>コピー元レイヤーと入れ替え</translation>
    </message>
    <message>
        <source>Exchange the layer on screen and the source layer</source>
        <translation>表示中のレイヤーとコピー元レイヤーを入れ替えます</translation>
    </message>
    <message>
        <source>Move to source layer</source>
        <translation>コピー元レイヤーの位置へ移動</translation>
    </message>
    <message>
        <source>Move the layer on screen to the source layer&apos;s place; the layers between shift by one</source>
        <translation>表示中のレイヤーをコピー元レイヤーの位置へ移動します。間のレイヤーは 1 つずつずれます</translation>
    </message>
    <message>
        <source>Copy onto source layer</source>
        <translation>コピー元レイヤーへ上書きコピー</translation>
    </message>
    <message>
        <source>Make the source layer a copy of the layer on screen</source>
        <translation>コピー元レイヤーを表示中のレイヤーと同じ内容にします</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Set every key of the layer on screen to KC_NONE</source>
        <translation>表示中のレイヤーの全キーを KC_NONE にします</translation>
    </message>
    <message>
        <source>Reset to firmware default</source>
        <translation>ファームウェアの初期値に戻す</translation>
    </message>
    <message>
        <source>Put back the layer on screen as the firmware&apos;s keymap.h gives it</source>
        <translation>表示中のレイヤーをファームウェアの keymap.h の内容に戻します</translation>
    </message>
</context>
<context>
    <name>TKeyAccessible</name>
    <message>
        <source> (no keycode name)</source>
        <translation>（キーコード名なし）</translation>
    </message>
</context>
<context>
    <name>TKeyboardAccessible</name>
    <message>
        <source>Keyboard, layer %1, %2 key</source>
        <translation>キーボード、レイヤー %1、%2 キー</translation>
    </message>
    <message>
        <source>Keyboard, layer %1, %2 keys</source>
        <translation>キーボード、レイヤー %1、%2 キー</translation>
    </message>
    <message>
        <source>Arrow keys, Home and End choose a key; Enter assigns the keycode list&apos;s current line to it</source>
        <translation>矢印キー、Home、End でキーを選び、Enter でキーコード一覧の選択中の行を割り当てます</translation>
    </message>
</context>
<context>
    <name>TWyProjectDialogs</name>
    <message>
        <source>Keymap header(*.h)|*.h</source>
        <translation>キーマップヘッダー(*.h)|*.h</translation>
    </message>
    <message>
        <source>Key layout (*.json *.csv *.txt)|*.json *.csv *.txt|All files (*)|*</source>
        <translation>キー配列 (*.json *.csv *.txt)|*.json *.csv *.txt|すべてのファイル (*)|*</translation>
    </message>
    <message>
        <source>layers on each key</source>
        <translation>各キーに複数レイヤー</translation>
    </message>
    <message>
        <source>PDF, every layer(*.pdf)|*.pdf|PNG picture(*.png)|*.png|SVG picture(*.svg)|*.svg|PDF, %1(*.pdf)|*.pdf|PNG, %1(*.png)|*.png|SVG, %1(*.svg)|*.svg</source>
        <translation>PDF、全レイヤー(*.pdf)|*.pdf|PNG 画像(*.png)|*.png|SVG 画像(*.svg)|*.svg|PDF、%1(*.pdf)|*.pdf|PNG、%1(*.png)|*.png|SVG、%1(*.svg)|*.svg</translation>
    </message>
    <message>
        <source>The keymap has changes that are not saved. Save them first?</source>
        <translation>キーマップに保存していない変更があります。先に保存しますか？</translation>
    </message>
    <message>
        <source>The keymap could not be exported.</source>
        <translation>キーマップを書き出せませんでした。</translation>
    </message>
    <message>
        <source>The picture could not be exported.</source>
        <translation>画像を書き出せませんでした。</translation>
    </message>
    <message>
        <source>The key layout could not be exported.</source>
        <translation>キー配列を書き出せませんでした。</translation>
    </message>
    <message>
        <source>Firmware folder (config.h, keycode.h, keymap.h)</source>
        <translation>ファームウェアフォルダー（config.h、keycode.h、keymap.h）</translation>
    </message>
    <message>
        <source>Key layout file (Cancel: none)</source>
        <translation>キー配列ファイル（キャンセルで指定なし）</translation>
    </message>
</context>
<context>
    <name>TWyStatusLine</name>
    <message>
        <source>Project: %1</source>
        <translation>プロジェクト: %1</translation>
    </message>
    <message>
        <source>%1: no reply to %2</source>
        <translation>%1: %2 に応答がありません</translation>
    </message>
    <message>
        <source>%1: out of step with the keyboard (%2), reading it again</source>
        <translation>%1: キーボードと同期がずれました（%2）。読み直しています</translation>
    </message>
    <message>
        <source>%1: back in step with the keyboard</source>
        <translation>%1: キーボードと再び同期しました</translation>
    </message>
</context>
<context>
    <name>orvane-cli</name>
    <message>
        <source>layer </source>
        <translation>レイヤー </translation>
    </message>
    <message>
        <source>layers </source>
        <translation>レイヤー </translation>
    </message>
    <message>
        <source>keymap saved to EEPROM</source>
        <translation>キーマップを EEPROM に保存しました</translation>
    </message>
    <message>
        <source>keymap loaded from EEPROM</source>
        <translation>キーマップを EEPROM から読み込みました</translation>
    </message>
    <message>
        <source>EEPROM cleared</source>
        <translation>EEPROM を消去しました</translation>
    </message>
    <message>
        <source>cannot write the standard output</source>
        <translation>標準出力に書き込めません</translation>
    </message>
    <message>
        <source>no serial ports found: is the keyboard plugged in?</source>
        <translation>シリアルポートが見つかりません。キーボードは接続されていますか？</translation>
    </message>
    <message>
        <source>a port cannot be opened (see above)</source>
        <translation>開けないポートがあります（上記参照）</translation>
    </message>
    <message>
        <source>no USB serial port found: is the keyboard plugged in?</source>
        <translation>USB シリアルポートが見つかりません。キーボードは接続されていますか？</translation>
    </message>
    <message>
        <source>the link to %1 broke: %2</source>
        <translation>%1 との接続が切れました: %2</translation>
    </message>
    <message>
        <source>the keyboard on %1 went away</source>
        <translation>%1 のキーボードが切断されました</translation>
    </message>
    <message>
        <source>the keyboard on %1 went away: %2</source>
        <translation>%1 のキーボードが切断されました: %2</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: ファイルがありません</translation>
    </message>
    <message>
        <source>%1 is no Orvane project file: %2</source>
        <translation>%1 は Orvane のプロジェクトファイルではありません: %2</translation>
    </message>
    <message>
        <source>layer %1 does not exist: %2 has %3 layers</source>
        <translation>レイヤー %1 はありません: %2 のレイヤーは %3 個です</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no port: name it COMn or by its device node (/dev/...)</source>
        <translation>&apos;%1&apos; はポートではありません。COMn かデバイスノード（/dev/...）で指定してください</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 を開けません: %2</translation>
    </message>
    <message>
        <source>no reply from %1 to %2 within %3 s: is this the keyboard&apos;s port?</source>
        <translation>%1 から %2 への応答が %3 秒以内にありません。キーボードのポートで合っていますか？</translation>
    </message>
    <message>
        <source>%1 answered out of turn: %2</source>
        <translation>%1 が順番外に応答しました: %2</translation>
    </message>
    <message>
        <source>the reply of %1 to %2 was refused: %3</source>
        <translation>%2 に対する %1 の応答を受け付けられません: %3</translation>
    </message>
    <message>
        <source>%1 did not carry out %2: it answered &quot;%3&quot;</source>
        <translation>%1 は %2 を実行しませんでした。応答は &quot;%3&quot; です</translation>
    </message>
    <message>
        <source>%1 did not select layer %2: %3</source>
        <translation>%1 はレイヤー %2 を選択しませんでした: %3</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>%1: %2 read from %3</source>
        <translation>%1: %3 から%2を読み込みました</translation>
    </message>
    <message>
        <source>%1 did not take the keymap: %2</source>
        <translation>%1 がキーマップを受け付けませんでした: %2</translation>
    </message>
    <message>
        <source>%1: %2 written and verified</source>
        <translation type="vanished">%1: %2を書き込み、照合しました</translation>
    </message>
    <message>
        <source>%1: saved to EEPROM</source>
        <translation>%1: EEPROM に保存しました</translation>
    </message>
    <message>
        <source>LED %1 does not exist: the keyboard has LED 1 to LED %2</source>
        <translation>LED %1 はありません。このキーボードの LED は 1 から %2 までです</translation>
    </message>
    <message>
        <source>%1 did not take the colour: every LED was sent %2, LED? answers %3</source>
        <translation>%1 が色を受け付けませんでした。全 LED に %2 を送りましたが、LED? の応答は %3 です</translation>
    </message>
    <message>
        <source>%1: every LED set to %2</source>
        <translation>%1: 全 LED を %2 にしました</translation>
    </message>
    <message>
        <source>%1: LED %2 set to %3; LED? answers %4</source>
        <translation>%1: LED %2 を %3 にしました。LED? の応答は %4 です</translation>
    </message>
    <message>
        <source>the keyboard to check against has no keymap: %1 layers of %2 keys</source>
        <translation>照合するキーボードにキーマップがありません（%2 キーのレイヤーが %1 個）</translation>
    </message>
    <message>
        <source>%1: %2 of %3 rules do not hold</source>
        <translation>%1: %3 件中 %2 件の規則が満たされていません</translation>
    </message>
    <message>
        <source>%1: %2 drawn on one sheet</source>
        <translation>%1: %2を 1 枚にまとめて描きました</translation>
    </message>
    <message>
        <source>%1: %2 drawn</source>
        <translation>%1: %2を描きました</translation>
    </message>
    <message>
        <source>cannot list the serial ports: %1</source>
        <translation>シリアルポートを一覧できません: %1</translation>
    </message>
    <message>
        <source>%1 names no serial port</source>
        <translation>%1 はシリアルポートではありません</translation>
    </message>
    <message>
        <source>%1 does not exist: is the keyboard plugged in?</source>
        <translation>%1 がありません。キーボードは接続されていますか？</translation>
    </message>
    <message>
        <source>%1 belongs to no USB device: a rule by USB ids cannot match it</source>
        <translation>%1 は USB デバイスではありません。USB ID による規則では一致させられません</translation>
    </message>
    <message>
        <source>%1: %2 keys (%3 shown) from %4, %5 layer</source>
        <translation>%1: %4 から %2 キー（表示 %3）、レイヤー %5 個</translation>
    </message>
    <message>
        <source>%1: %2 keys (%3 shown) from %4, %5 layers</source>
        <translation>%1: %4 から %2 キー（表示 %3）、レイヤー %5 個</translation>
    </message>
    <message>
        <source>%1: %2 keys, layer %3 labels</source>
        <translation>%1: %2 キー、レイヤー %3 のラベル</translation>
    </message>
    <message>
        <source>%1: %2 layers written</source>
        <translation>%1: %2 個のレイヤーを書き出しました</translation>
    </message>
    <message>
        <source>reading layer %1 (%2/%3)</source>
        <translation>レイヤー %1 を読み込み中（%2/%3）</translation>
    </message>
    <message>
        <source>writing layer %1 (%2/%3)</source>
        <translation>レイヤー %1 を書き込み中（%2/%3）</translation>
    </message>
    <message>
        <source>verifying layer %1 (%2/%3)</source>
        <translation>レイヤー %1 を照合中（%2/%3）</translation>
    </message>
    <message>
        <source>%1 held already, nothing written</source>
        <translation>%1 は書き込み済みのため、何も書き込みませんでした</translation>
    </message>
    <message>
        <source>%1 written and verified</source>
        <translation>%1 を書き込み、照合しました</translation>
    </message>
    <message>
        <source>%1; %2 held already</source>
        <translation>%1。%2 は書き込み済みでした</translation>
    </message>
</context>
</TS>
