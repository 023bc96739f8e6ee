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
    <name>WyComPortList</name>
    <message>
        <source>udev is not available</source>
        <translation>udev を利用できません</translation>
    </message>
    <message>
        <source>udev cannot list the tty devices</source>
        <translation>udev で tty デバイスを一覧できません</translation>
    </message>
</context>
<context>
    <name>WyComm</name>
    <message>
        <source>read failed: %1</source>
        <translation>読み込みに失敗しました: %1</translation>
    </message>
    <message>
        <source>a callback failed: %1</source>
        <translation>コールバックが失敗しました: %1</translation>
    </message>
    <message>
        <source>a callback failed</source>
        <translation>コールバックが失敗しました</translation>
    </message>
    <message>
        <source>waiting for the device failed: %1</source>
        <translation>デバイスの待機に失敗しました: %1</translation>
    </message>
    <message>
        <source>the device hung up (unplugged?)</source>
        <translation>デバイスが切断されました（抜かれましたか？）</translation>
    </message>
    <message>
        <source>the device reported an error</source>
        <translation>デバイスがエラーを報告しました</translation>
    </message>
    <message>
        <source>the port has no event to read with</source>
        <translation>ポートに読み込み用のイベントがありません</translation>
    </message>
    <message>
        <source>the watch thread has no event to read with</source>
        <translation>監視スレッドに読み込み用のイベントがありません</translation>
    </message>
</context>
<context>
    <name>WyExceptions</name>
    <message>
        <source>%1 exceeds the limit of %2%3</source>
        <translation>%1 は上限の %2%3 を超えています</translation>
    </message>
</context>
<context>
    <name>WyFileReplace</name>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>it is a FIFO (named pipe)</source>
        <translation>FIFO（名前付きパイプ）です</translation>
    </message>
    <message>
        <source>it is a device</source>
        <translation>デバイスです</translation>
    </message>
    <message>
        <source>it is a socket</source>
        <translation>ソケットです</translation>
    </message>
    <message>
        <source>it is no regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>読み取り専用です</translation>
    </message>
    <message>
        <source>it is read-only for this user</source>
        <translation>このユーザーには読み取り専用です</translation>
    </message>
    <message>
        <source>it is a pipe</source>
        <translation>パイプです</translation>
    </message>
</context>
<context>
    <name>WyIniFile</name>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>%1 in [%2] of %3</source>
        <translation>%3 の [%2] の %1</translation>
    </message>
    <message>
        <source>%1: at most %2 %3</source>
        <translation>%1: 上限は %2 %3 です</translation>
    </message>
</context>
<context>
    <name>WyKey</name>
    <message>
        <source>width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>rotation X</source>
        <translation>回転の中心 X</translation>
    </message>
    <message>
        <source>rotation Y</source>
        <translation>回転の中心 Y</translation>
    </message>
    <message>
        <source>width2</source>
        <translation>幅2</translation>
    </message>
    <message>
        <source>height2</source>
        <translation>高さ2</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; is not a decimal number such as 3.5</source>
        <translation>%1 &quot;%2&quot; は 3.5 のような小数ではありません</translation>
    </message>
    <message>
        <source>%1 %2 is beyond the key grid: expected -%3 to %3 key units</source>
        <translation>%1 %2 はキーグリッドの範囲外です（-%3 から %3 キー単位まで）</translation>
    </message>
    <message>
        <source>visible flag &quot;%1&quot; is not -1, 0, True or False</source>
        <translation>表示フラグ &quot;%1&quot; は -1、0、True、False のいずれでもありません</translation>
    </message>
</context>
<context>
    <name>WyKeyPainter</name>
    <message>
        <source>dictionary line %1 %2</source>
        <translation>辞書の %1 行目 %2</translation>
    </message>
    <message>
        <source>%1: code %2 is already %3</source>
        <translation>%1: コード %2 はすでに %3 に使われています</translation>
    </message>
    <message>
        <source>key position line %1 %2</source>
        <translation>キー位置の %1 行目 %2</translation>
    </message>
    <message>
        <source> keys</source>
        <translation> キー</translation>
    </message>
    <message>
        <source>keys</source>
        <translation>キー</translation>
    </message>
</context>
<context>
    <name>WyKeyboardFiles</name>
    <message>
        <source>The keyboard files could not be read.</source>
        <translation>キーボードのファイルを読み込めませんでした。</translation>
    </message>
    <message>
        <source>built-in %1</source>
        <translation>組み込みの %1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: フォルダーがありません</translation>
    </message>
    <message>
        <source>the built-in key positions</source>
        <translation>組み込みのキー位置</translation>
    </message>
    <message>
        <source>a plain grid of the matrix</source>
        <translation>マトリクスどおりの格子</translation>
    </message>
</context>
<context>
    <name>WyKeyboardLines</name>
    <message>
        <source>reply &quot;%1&quot; to %2: the keyboard stayed on its layer; the commands after it were not sent</source>
        <translation>%2 への応答 &quot;%1&quot;: キーボードはレイヤーを切り替えませんでした。後のコマンドは送信していません</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: the keyboard refused the keymap</source>
        <translation>%2 への応答 &quot;%1&quot;: キーボードがキーマップを拒否しました</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: the keyboard refused to send its layer</source>
        <translation>%2 への応答 &quot;%1&quot;: キーボードがレイヤーの送信を拒否しました</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: not a layer text (two hex digits per key): garbled on the way</source>
        <translation>%2 への応答 &quot;%1&quot;: レイヤーのテキスト（1 キーにつき 16 進数 2 桁）ではありません。途中で化けています</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: not a hex colour (RRGGBB)</source>
        <translation>%2 への応答 &quot;%1&quot;: 16 進数の色（RRGGBB）ではありません</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: expected a layer count from 1 to %3</source>
        <translation>%2 への応答 &quot;%1&quot;: 1 から %3 までのレイヤー数であるはずです</translation>
    </message>
    <message>
        <source>reply &quot;%1&quot; to %2: cannot be used</source>
        <translation>%2 への応答 &quot;%1&quot;: 使えません</translation>
    </message>
    <message>
        <source>%1: open the keyboard&apos;s own firmware folder with Open keyboard… (or `orvane-cli new`)</source>
        <translation>%1: 「キーボードを開く…」でそのキーボード自身のファームウェアフォルダーを開いてください（または `orvane-cli new`）</translation>
    </message>
    <message>
        <source>this keyboard is not the one the project describes</source>
        <translation>このキーボードはプロジェクトのキーボードではありません</translation>
    </message>
</context>
<context>
    <name>WyKeyboardSession</name>
    <message>
        <source>not sent, %1: %2</source>
        <translation>未送信（%1）: %2</translation>
    </message>
    <message>
        <source>ignored a line no command asked for: %1</source>
        <translation>要求していない行を無視しました: %1</translation>
    </message>
    <message>
        <source>out of step with the keyboard, which is read again first</source>
        <translation>キーボードと同期がずれているため、先に読み直します</translation>
    </message>
    <message>
        <source>the port was closed</source>
        <translation>ポートが閉じられました</translation>
    </message>
    <message>
        <source>a layer is still being read from the keyboard</source>
        <translation>キーボードからレイヤーを読み込んでいる最中です</translation>
    </message>
    <message>
        <source>the layer was not sent: the keyboard cannot read a line that long</source>
        <translation>レイヤーを送信しませんでした。キーボードはこれほど長い行を読めません</translation>
    </message>
    <message>
        <source>the keyboard on %1 went away</source>
        <translation>%1 のキーボードが切断されました</translation>
    </message>
    <message>
        <source>the reply to %1 was refused</source>
        <translation>%1 への応答を受け付けませんでした</translation>
    </message>
    <message>
        <source>the keyboard did not take the keymap</source>
        <translation>キーボードがキーマップを受け付けませんでした</translation>
    </message>
    <message>
        <source>the keyboard did not change the layer</source>
        <translation>キーボードがレイヤーを切り替えませんでした</translation>
    </message>
    <message>
        <source>the keyboard is on layer %1; the view stays on layer %2</source>
        <translation>キーボードはレイヤー %1 にあります。表示はレイヤー %2 のままです</translation>
    </message>
    <message>
        <source>not read: the keymap was replaced after KMS? was sent</source>
        <translation>読み込みません: KMS? の送信後にキーマップが置き換えられました</translation>
    </message>
    <message>
        <source>not read: %1</source>
        <translation>読み込みません: %1</translation>
    </message>
    <message>
        <source>the keyboard&apos;s layer is not known</source>
        <translation>キーボードのレイヤーが分かりません</translation>
    </message>
    <message>
        <source>the reply is layer %1&apos;s, the view shows layer %2</source>
        <translation>応答はレイヤー %1 のもので、表示はレイヤー %2 です</translation>
    </message>
    <message>
        <source>the keyboard did not send the layer</source>
        <translation>キーボードがレイヤーを送りませんでした</translation>
    </message>
    <message>
        <source>this keyboard&apos;s layers have %1 keys, the project&apos;s %2</source>
        <translation>このキーボードのレイヤーは %1 キー、プロジェクトのレイヤーは %2 キーです</translation>
    </message>
    <message>
        <source>the keyboard sent less than a layer of the project</source>
        <translation>キーボードから届いたデータはプロジェクトの 1 レイヤーに足りません</translation>
    </message>
    <message>
        <source>reply to KMS? has %1 hex digits: it was cut short, or %2</source>
        <translation>KMS? への応答は 16 進数 %1 桁です。途中で切れたか、または %2</translation>
    </message>
    <message>
        <source>reply to KMS? has %1 hex digits, the keymap has %2 keys (%3 hex digits): the reply was cut or garbled on the way, or answers another command</source>
        <translation>KMS? への応答は 16 進数 %1 桁ですが、キーマップは %2 キー（16 進数 %3 桁）です。応答が途中で切れたか化けたか、別のコマンドへの応答です</translation>
    </message>
    <message>
        <source>reply to KMS? has %1 characters, the keymap has %2 keys (%3 hex digits): the reply was cut or garbled on the way, or answers another command</source>
        <translation>KMS? への応答は %1 文字ですが、キーマップは %2 キー（16 進数 %3 桁）です。応答が途中で切れたか化けたか、別のコマンドへの応答です</translation>
    </message>
    <message>
        <source>this keyboard has %1 layers, the project&apos;s %2</source>
        <translation>このキーボードのレイヤーは %1 個、プロジェクトのレイヤーは %2 個です</translation>
    </message>
    <message>
        <source>layer %1 is read once Orvane is back in step with the keyboard</source>
        <translation>レイヤー %1 は、キーボードと再び同期してから読み込みます</translation>
    </message>
    <message>
        <source>layer %1 not written back: not edited since it was read or written</source>
        <translation>レイヤー %1 は書き戻しません。読み書きしてから編集されていません</translation>
    </message>
    <message>
        <source>out of step with the keyboard</source>
        <translation>キーボードと同期がずれています</translation>
    </message>
    <message>
        <source>a line no command asked for</source>
        <translation>要求していない行を受信</translation>
    </message>
    <message>
        <source>the keyboard answered out of turn</source>
        <translation>キーボードが順番外に応答しました</translation>
    </message>
    <message>
        <source>line &quot;%1&quot; came while no command waited for a reply; the keyboard is read again before anything is written</source>
        <translation>応答を待つコマンドがないときに行 &quot;%1&quot; が届きました。何かを書き込む前にキーボードを読み直します</translation>
    </message>
    <message>
        <source>out of step with the keyboard: %1</source>
        <translation>キーボードと同期がずれました: %1</translation>
    </message>
    <message>
        <source>%1 not sent: %2</source>
        <translation>%1 を送信しませんでした: %2</translation>
    </message>
    <message>
        <source>no reply to %1 after %2 s: is this the keyboard&apos;s port?</source>
        <translation>%2 秒たっても %1 に応答がありません。キーボードのポートで合っていますか？</translation>
    </message>
    <message>
        <source>the link to %1 broke (%2); connect again</source>
        <translation>%1 との接続が切れました（%2）。もう一度接続してください</translation>
    </message>
    <message>
        <source>Load %1</source>
        <translation>%1 の読み込み</translation>
    </message>
    <message>
        <source>Open keyboard %1</source>
        <translation>キーボードを開く（%1）</translation>
    </message>
    <message>
        <source>the keymap was replaced</source>
        <translation>キーマップが置き換えられました</translation>
    </message>
    <message>
        <source>Read keyboard</source>
        <translation>全読込</translation>
    </message>
    <message>
        <source>Write keyboard</source>
        <translation>全書込</translation>
    </message>
    <message>
        <source>Write keyboard refused: %1</source>
        <translation>全書込を実行できません: %1</translation>
    </message>
    <message>
        <source>Write keyboard refused: the keyboard cannot read a line that long; nothing was written</source>
        <translation>全書込を実行できません：キーボードはこれほど長い行を読めません。何も書き込んでいません</translation>
    </message>
    <message>
        <source>layer %1: %2</source>
        <translation>レイヤー %1: %2</translation>
    </message>
    <message>
        <source>%1 needs a connected keyboard</source>
        <translation>%1 にはキーボードの接続が必要です</translation>
    </message>
    <message>
        <source>%1 waits until Orvane is back in step with the keyboard</source>
        <translation>%1 は Orvane がキーボードと再び同期するまで実行できません</translation>
    </message>
    <message>
        <source>%1 waits until the keyboard&apos;s transfer under way ends</source>
        <translation>%1 は実行中のキーボードとの転送が終わるまで実行できません</translation>
    </message>
    <message>
        <source>Read keyboard started</source>
        <translation>全読込を開始しました</translation>
    </message>
    <message>
        <source>Write keyboard started</source>
        <translation>全書込を開始しました</translation>
    </message>
    <message>
        <source>not sent, cancelled: %1</source>
        <translation>取り消したため送信しません: %1</translation>
    </message>
</context>
<context>
    <name>WyKeyboardTransfer</name>
    <message>
        <source>checking the keyboard</source>
        <translation>キーボードを確認中</translation>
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
        <source>Write keyboard refused: the keyboard has %1 layers, the project %2; nothing was written</source>
        <translation>全書込を実行できません：キーボードのレイヤーは %1 個、プロジェクトのレイヤーは %2 個です。何も書き込んでいません</translation>
    </message>
    <message>
        <source>Read keyboard: layer %1 read</source>
        <translation>全読込：レイヤー %1 を読み込みました</translation>
    </message>
    <message>
        <source>Read keyboard: layers %1 read</source>
        <translation>全読込：レイヤー %1 を読み込みました</translation>
    </message>
    <message>
        <source>Write keyboard: layer %1 written and verified</source>
        <translation>全書込：レイヤー %1 を書き込み、照合しました</translation>
    </message>
    <message>
        <source>Write keyboard: layers %1 written and verified</source>
        <translation>全書込：レイヤー %1 を書き込み、照合しました</translation>
    </message>
    <message>
        <source>; </source>
        <extracomment>Between the differences of two layers the keyboard did not take.</extracomment>
        <translation>。</translation>
    </message>
    <message>
        <source>Write keyboard: the keyboard did not take the keymap: %1</source>
        <translation>全書込：キーボードがキーマップを受け付けませんでした: %1</translation>
    </message>
    <message>
        <source>Read keyboard stopped (%1): %2</source>
        <translation>全読込を中断しました（%1）: %2</translation>
    </message>
    <message>
        <source>Write keyboard stopped (%1): %2</source>
        <translation>全書込を中断しました（%1）: %2</translation>
    </message>
    <message>
        <source>Read keyboard cancelled: %1</source>
        <translation>全読込を取り消しました: %1</translation>
    </message>
    <message>
        <source>Write keyboard cancelled: %1</source>
        <translation>全書込を取り消しました: %1</translation>
    </message>
    <message>
        <source>nothing was read into the project</source>
        <translation>プロジェクトには何も読み込んでいません</translation>
    </message>
    <message>
        <source>the keyboard may hold part of the project; nothing was verified</source>
        <translation>キーボードにはプロジェクトの一部だけが書き込まれているかもしれません。何も照合していません</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>何も書き込んでいません</translation>
    </message>
    <message>
        <source>, </source>
        <extracomment>Between two keys the keyboard did not take.</extracomment>
        <translation>、</translation>
    </message>
    <message>
        <source>layer %1 key %2: wrote %3, read %4</source>
        <translation>レイヤー %1 キー %2: 書き込み %3、読み戻し %4</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%1 and %2 more keys</source>
        <translation>%1、ほか %2 キー</translation>
    </message>
</context>
<context>
    <name>WyKeycode</name>
    <message>
        <source>code &quot;%1&quot; is not an integer such as 65 or 0x41</source>
        <translation>コード &quot;%1&quot; は 65 や 0x41 のような整数ではありません</translation>
    </message>
</context>
<context>
    <name>WyKeycodeDict</name>
    <message>
        <source> lines</source>
        <translation> 行</translation>
    </message>
    <message>
        <source>lines</source>
        <translation>行</translation>
    </message>
</context>
<context>
    <name>WyKeymap</name>
    <message>
        <source>#define %1 0x%2: the value does not fit 32 bits</source>
        <translation>#define %1 0x%2: 値が 32 ビットに収まりません</translation>
    </message>
    <message>
        <source>expected 0 to %1 layers</source>
        <translation>レイヤー数は 0 から %1 までです</translation>
    </message>
    <message>
        <source>expected 0 to %1 cells per layer</source>
        <translation>1 レイヤーのセル数は 0 から %1 までです</translation>
    </message>
    <message>
        <source>at most %1 cells in all layers together</source>
        <translation>全レイヤーのセル数は合計 %1 までです</translation>
    </message>
    <message>
        <source>NUM_OF_LAYER=%1 and %2</source>
        <translation>NUM_OF_LAYER=%1 と %2</translation>
    </message>
    <message>
        <source>%1 = %2 is out of range</source>
        <translation>%1 = %2 は範囲外です</translation>
    </message>
    <message>
        <source>MATRIX_ROWS %1 x MATRIX_COLS %2 x 2 halves = KEYMAP_SIZE %3</source>
        <translation>MATRIX_ROWS %1 x MATRIX_COLS %2 x 左右 2 = KEYMAP_SIZE %3</translation>
    </message>
    <message>
        <source>cannot be imported</source>
        <translation>取り込めません</translation>
    </message>
    <message>
        <source>#define %1 %2: the value does not fit 32 bits</source>
        <translation>#define %1 %2: 値が 32 ビットに収まりません</translation>
    </message>
    <message>
        <source>#define NUMPIXELS %1: expected 0 to %2 LEDs on each half</source>
        <translation>#define NUMPIXELS %1: LED の数は片側 0 から %2 までです</translation>
    </message>
    <message>
        <source>%1: the size does not fit 32 bits</source>
        <translation>%1: サイズが 32 ビットに収まりません</translation>
    </message>
    <message>
        <source>NUM_OF_LAYER %1 with %2: %3</source>
        <translation>NUM_OF_LAYER %1 と %2: %3</translation>
    </message>
    <message>
        <source>keymap cell %1 %2=%3: the code is no 32-bit integer</source>
        <translation>キーマップのセル %1 %2=%3: コードが 32 ビット整数ではありません</translation>
    </message>
    <message>
        <source>%1: expected 0 to %2 LEDs on each half</source>
        <translation>%1: LED の数は片側 0 から %2 までです</translation>
    </message>
    <message>
        <source>%1: expected 0 to %2 characters</source>
        <translation>%1: 0 から %2 文字までです</translation>
    </message>
    <message>
        <source>entries</source>
        <translation>項目</translation>
    </message>
    <message>
        <source>keymap of %1 x %2 cells</source>
        <translation>%1 × %2 セルのキーマップ</translation>
    </message>
    <message>
        <source> cells</source>
        <translation> セル</translation>
    </message>
</context>
<context>
    <name>WyKeymapHeader</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>WyKeymapView</name>
    <message>
        <source>Copy layer %1 into the view</source>
        <translation>レイヤー %1 を表示にコピー</translation>
    </message>
    <message>
        <source>Assign %1</source>
        <translation>%1 を割り当て</translation>
    </message>
    <message>
        <source>Read layer %1 from the keyboard</source>
        <translation>キーボードからレイヤー %1 を読み込み</translation>
    </message>
    <message>
        <source>Read keyboard</source>
        <translation>全読込</translation>
    </message>
    <message>
        <source>%1: %2 layers and %3 keys, but the view shows layer %4 of %5 keys</source>
        <translation>%1: レイヤー %2 個、キー %3 個ですが、表示中はキー %5 個のレイヤー %4 です</translation>
    </message>
</context>
<context>
    <name>WyKleLayout</name>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 が数値ではありません</translation>
    </message>
    <message>
        <source>%1 %2 is beyond the key grid</source>
        <translation>%1 %2 はキーグリッドの範囲外です</translation>
    </message>
    <message>
        <source>r, rx and ry may only stand before the first key of a row</source>
        <translation>r、rx、ry は行の最初のキーの前にしか置けません</translation>
    </message>
    <message>
        <source>a %1 is no alignment (0 to 7)</source>
        <translation>a %1 は配置の指定（0 から 7）ではありません</translation>
    </message>
    <message>
        <source>the key lies beyond the key grid</source>
        <translation>キーがキーグリッドの範囲外にあります</translation>
    </message>
    <message>
        <source>expected a list of rows</source>
        <translation>行のリストが必要です</translation>
    </message>
    <message>
        <source>expected a row: a list of keys</source>
        <translation>行（キーのリスト）が必要です</translation>
    </message>
    <message>
        <source>expected a key&apos;s legend text or its properties</source>
        <translation>キーのレジェンドかプロパティが必要です</translation>
    </message>
    <message>
        <source>MATRIX_COLS %1: without columns no key has a row,col legend</source>
        <translation>MATRIX_COLS %1: 列がないため、キーに row,col のレジェンドを付けられません</translation>
    </message>
</context>
<context>
    <name>WyKmsLine</name>
    <message>
        <source>a layer of %1 keys needs a KMS line of %2 characters; this keyboard&apos;s firmware reads at most %3 (COMMAND_LINE_MAX in config.h)</source>
        <translation>%1 キーのレイヤーには %2 文字の KMS 行が必要ですが、このキーボードのファームウェアが読めるのは %3 文字までです（config.h の COMMAND_LINE_MAX）</translation>
    </message>
</context>
<context>
    <name>WyLayerChange</name>
    <message>
        <source>layer %1 does not exist: %2 has %3 layer</source>
        <translation>レイヤー %1 はありません: %2のレイヤーは %3 個です</translation>
    </message>
    <message>
        <source>layer %1 does not exist: %2 has %3 layers</source>
        <translation>レイヤー %1 はありません: %2のレイヤーは %3 個です</translation>
    </message>
    <message>
        <source>the firmware&apos;s default keymap</source>
        <translation>ファームウェアの初期キーマップ</translation>
    </message>
    <message>
        <source>the firmware&apos;s default keymap has %1 keys a layer, this keymap %2</source>
        <translation>ファームウェアの初期キーマップは 1 レイヤー %1 キーですが、このキーマップは %2 キーです</translation>
    </message>
    <message>
        <source>unknown layer operation &quot;%1&quot; (swap, move, copy, clear or reset)</source>
        <translation>レイヤー操作 &quot;%1&quot; はありません（swap、move、copy、clear、reset のいずれか）</translation>
    </message>
    <message>
        <source>%1 takes one layer, not %2</source>
        <translation>%1 にはレイヤーを 1 つ指定します（%2 個ではありません）</translation>
    </message>
    <message>
        <source>%1 takes two layers, not %2</source>
        <translation>%1 にはレイヤーを 2 つ指定します（%2 個ではありません）</translation>
    </message>
    <message>
        <source>Swap layers %1 and %2</source>
        <translation>レイヤー %1 と %2 を入れ替え</translation>
    </message>
    <message>
        <source>Move layer %1 to %2</source>
        <translation>レイヤー %1 を %2 へ移動</translation>
    </message>
    <message>
        <source>Copy layer %1 onto layer %2</source>
        <translation>レイヤー %1 をレイヤー %2 へコピー</translation>
    </message>
    <message>
        <source>Clear layer %1</source>
        <translation>レイヤー %1 を消去</translation>
    </message>
    <message>
        <source>Reset layer %1 to the firmware&apos;s default</source>
        <translation>レイヤー %1 をファームウェアの初期値に戻す</translation>
    </message>
    <message>
        <source>the keymap</source>
        <translation>キーマップ</translation>
    </message>
</context>
<context>
    <name>WyLayerPicture</name>
    <message>
        <source>cannot draw %1</source>
        <translation>%1 を描けません</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>no layer to draw into %1</source>
        <translation>%1 に描くレイヤーがありません</translation>
    </message>
    <message>
        <source>layer %1 does not exist (the keymap has %2 layers)</source>
        <translation>レイヤー %1 はありません（キーマップのレイヤーは %2 個です）</translation>
    </message>
    <message>
        <source>%1 holds one layer; a PDF holds several</source>
        <translation>%1 に描けるのは 1 レイヤーだけです。複数のレイヤーは PDF に描けます</translation>
    </message>
    <message>
        <source>%1: the picture must end in .png, .svg or .pdf</source>
        <translation>%1: 画像のファイル名は .png、.svg、.pdf のいずれかで終わる必要があります</translation>
    </message>
    <message>
        <source>a key shows at most %1 layers, not %2</source>
        <translation>1 つのキーに表示できるレイヤーは %1 個までです（%2 個は表示できません）</translation>
    </message>
</context>
<context>
    <name>WyLayoutFile</name>
    <message>
        <source>not a key layout: expected a key position list (visible,x,y,w,h lines), KLE JSON, a VIA/Vial definition or a QMK info.json</source>
        <translation>キー配列ではありません。キー位置リスト（visible,x,y,w,h の行）、KLE JSON、VIA/Vial の定義、QMK の info.json のいずれかが必要です</translation>
    </message>
    <message>
        <source>row,col %1 is beyond the keymap of %2 rows (both halves) and %3 columns, KEYMAP_SIZE %4</source>
        <translation>row,col %1 はキーマップの範囲外です（左右合わせて %2 行、%3 列、KEYMAP_SIZE %4）</translation>
    </message>
    <message>
        <source>row,col %1 is beyond the keymap of %2 rows and %3 columns, KEYMAP_SIZE %4</source>
        <translation>row,col %1 はキーマップの範囲外です（%2 行、%3 列、KEYMAP_SIZE %4）</translation>
    </message>
    <message>
        <source>a second key on row,col %1 (cell %2); the first is %3</source>
        <translation>row,col %1（セル %2）に 2 つ目のキーがあります。1 つ目は %3 です</translation>
    </message>
    <message>
        <source>%1 (row,col %2, as %3)</source>
        <translation>%1（row,col %2、%3 と同じ）</translation>
    </message>
    <message>
        <source>%1 key left out, as an earlier key has the same row,col: %2</source>
        <translation>前のキーと row,col が同じため、%1 個のキーを除外しました: %2</translation>
    </message>
    <message>
        <source>%1 keys left out, as an earlier key has the same row,col: %2</source>
        <translation>前のキーと row,col が同じため、%1 個のキーを除外しました: %2</translation>
    </message>
    <message>
        <source>%1 keys, but the keymap has %2 cells</source>
        <translation>キーが %1 個ありますが、キーマップのセルは %2 個です</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>legend &quot;%1&quot; is not row,col</source>
        <translation>レジェンド &quot;%1&quot; が row,col ではありません</translation>
    </message>
    <message>
        <source>not valid JSON or KLE raw data</source>
        <translation>JSON としても KLE の Raw data としても読めません</translation>
    </message>
    <message>
        <source>not valid JSON or KLE raw data: %1</source>
        <translation>JSON としても KLE の Raw data としても読めません: %1</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>%1 がありません</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>数値ではありません</translation>
    </message>
    <message>
        <source>%1 is beyond the key grid</source>
        <translation>%1 はキーグリッドの範囲外です</translation>
    </message>
    <message>
        <source>expected [row, column]</source>
        <translation>[row, column] が必要です</translation>
    </message>
    <message>
        <source>%1 (an alias of %2)</source>
        <translation>%1（%2 の別名）</translation>
    </message>
    <message>
        <source>no layout named &quot;%1&quot;; the file has %2</source>
        <translation>&quot;%1&quot; という名前のレイアウトはありません。ファイルにあるのは %2 です</translation>
    </message>
    <message>
        <source>no layout in the file</source>
        <translation>ファイルにレイアウトがありません</translation>
    </message>
    <message>
        <source>expected a list of keys</source>
        <translation>キーのリストが必要です</translation>
    </message>
    <message>
        <source>expected a key: {matrix, x, y, ...}</source>
        <translation>キー（{matrix, x, y, ...}）が必要です</translation>
    </message>
</context>
<context>
    <name>WyPortDoctor</name>
    <message>
        <source>you were added to group %1 after this login began: log out and in</source>
        <translation>このログインが始まった後でグループ %1 に追加されています。ログアウトしてログインし直してください</translation>
    </message>
    <message>
        <source>you are not in group %1: run &quot;sudo usermod -aG %1 $USER&quot;, then log out and in</source>
        <translation>グループ %1 に入っていません。&quot;sudo usermod -aG %1 $USER&quot; を実行してから、ログアウトしてログインし直してください</translation>
    </message>
    <message>
        <source>its mode gives you no read and write access: ask the administrator for a udev rule with GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; for it</source>
        <translation>このモードでは読み書きできません。GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot; の udev ルールを管理者に依頼してください</translation>
    </message>
    <message>
        <source>install Orvane&apos;s package: its udev rule gives the user at the computer access to the keyboard; then replug it</source>
        <translation>Orvane のパッケージをインストールしてください。その udev ルールで、コンピューターの前にいるユーザーがキーボードを使えるようになります。その後、キーボードを挿し直してください</translation>
    </message>
    <message>
        <source>the udev rule %1 covers this keyboard, but not yet its node: replug the keyboard (the rule gives access to the user at the computer, not to remote logins)</source>
        <translation>udev ルール %1 はこのキーボードを対象にしていますが、このノードにはまだ適用されていません。キーボードを挿し直してください（このルールが許可するのはコンピューターの前にいるユーザーで、リモートログインは対象外です）</translation>
    </message>
    <message>
        <source>the udev rule %1 does not cover this keyboard (USB id %2): run %3 and replug the keyboard</source>
        <translation>udev ルール %1 はこのキーボード（USB ID %2）を対象にしていません。%3 を実行して、キーボードを挿し直してください</translation>
    </message>
    <message>
        <source>%1; or else %2</source>
        <translation>%1。別の方法：%2</translation>
    </message>
    <message>
        <source>cannot open %1: permission denied (%2 %3:%4); %5</source>
        <translation>%1 を開けません: アクセス権がありません（%2 %3:%4）。%5</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 と %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 has it open</source>
        <translation>%1 が開いています</translation>
    </message>
    <message>
        <source>%1 have it open</source>
        <translation>%1 が開いています</translation>
    </message>
    <message>
        <source>close it there and try again</source>
        <translation>そのプログラムで閉じてから、もう一度試してください</translation>
    </message>
    <message>
        <source>%1 is busy: %2; %3</source>
        <translation>%1 は使用中です: %2。%3</translation>
    </message>
    <message>
        <source>stop ModemManager (&quot;sudo systemctl stop ModemManager&quot;) or tell it to ignore this device</source>
        <translation>ModemManager を止めるか（&quot;sudo systemctl stop ModemManager&quot;）、このデバイスを無視するよう設定してください</translation>
    </message>
    <message>
        <source>the udev rule %1 tells ModemManager to leave this keyboard alone: replug it</source>
        <translation>udev ルール %1 は ModemManager にこのキーボードを使わないよう指示しています。キーボードを挿し直してください</translation>
    </message>
    <message>
        <source>to make ModemManager leave this device alone, run %1, then &quot;sudo udevadm control --reload&quot; and replug the keyboard</source>
        <translation>ModemManager がこのデバイスを使わないようにするには、%1 を実行し、続けて &quot;sudo udevadm control --reload&quot; を実行してから、キーボードを挿し直してください</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>キャラクターデバイス</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>通常のファイル</translation>
    </message>
    <message>
        <source>a directory</source>
        <translation>ディレクトリ</translation>
    </message>
    <message>
        <source>a pipe</source>
        <translation>パイプ</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ブロックデバイス</translation>
    </message>
    <message>
        <source>%1 does not exist: the keyboard is unplugged or came back under another name; plug it in and pick it again from the refreshed port list</source>
        <translation>%1 がありません。キーボードが抜かれたか、別の名前で接続し直されています。キーボードを接続して、更新したポート一覧から選び直してください</translation>
    </message>
    <message>
        <source>/dev/tty stands for the controlling terminal of the program, and this one has none (%1): name the keyboard&apos;s own port, COMn or its device node</source>
        <translation>/dev/tty はプログラムの制御端末を表しますが、このプログラムには制御端末がありません（%1）。キーボード自身のポートを COMn かデバイスノードで指定してください</translation>
    </message>
    <message>
        <source>%1 is there, but no device answers behind it (%2): the keyboard is unplugged or came back under another name; plug it in and pick it again from the refreshed port list</source>
        <translation>%1 はありますが、その先で応答するデバイスがありません（%2）。キーボードが抜かれたか、別の名前で接続し直されています。キーボードを接続して、更新したポート一覧から選び直してください</translation>
    </message>
    <message>
        <source>%1 names no serial port: COM1-COM99 stand for /dev/ttyS0-98, COM100-COM199 for /dev/ttyUSB0-99, COM200-COM299 for /dev/ttyACM0-99 and COM300-COM399 for /dev/ttyAMA0-99</source>
        <translation>%1 はシリアルポートではありません。COM1-COM99 は /dev/ttyS0-98、COM100-COM199 は /dev/ttyUSB0-99、COM200-COM299 は /dev/ttyACM0-99、COM300-COM399 は /dev/ttyAMA0-99 を表します</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 を開けません: %2</translation>
    </message>
    <message>
        <source>another program has it open for exclusive use</source>
        <translation>他のプログラムが排他的に開いています</translation>
    </message>
    <message>
        <source>%1 is not a terminal but %2: pick the keyboard&apos;s serial port</source>
        <translation>%1 は端末ではなく%2です。キーボードのシリアルポートを選んでください</translation>
    </message>
    <message>
        <source>another program (or another connection) has it open for exclusive use</source>
        <translation>他のプログラム（または別の接続）が排他的に開いています</translation>
    </message>
    <message>
        <source>another program has locked it</source>
        <translation>他のプログラムがロックしています</translation>
    </message>
    <message>
        <source>%1 can be opened</source>
        <translation>%1 は開けます</translation>
    </message>
    <message>
        <source>%1 does not exist (%2): the keyboard is unplugged or came back under another name; plug it in and pick it again from the refreshed port list</source>
        <translation>%1 がありません（%2）。キーボードが抜かれたか、別の名前で接続し直されています。キーボードを接続して、更新したポート一覧から選び直してください</translation>
    </message>
    <message>
        <source>%1: access denied (%2): another program (or another connection) most likely has it open; close it there and try again</source>
        <translation>%1: アクセスが拒否されました（%2）。他のプログラム（または別の接続）が開いている可能性があります。そのプログラムで閉じてから、もう一度試してください</translation>
    </message>
    <message>
        <source>%1 is in use (%2): another program has it open; close it there and try again</source>
        <translation>%1 は使用中です（%2）。他のプログラムが開いています。そのプログラムで閉じてから、もう一度試してください</translation>
    </message>
    <message>
        <source>cannot open %1: (%2)</source>
        <translation>%1 を開けません（%2）</translation>
    </message>
    <message>
        <source>no port named: ports are named COM1, COM2, ...</source>
        <translation>ポートが指定されていません。ポート名は COM1、COM2、... です</translation>
    </message>
</context>
<context>
    <name>WyProjectFile</name>
    <message>
        <source>not a project file: no sections</source>
        <translation>プロジェクトファイルではありません（セクションがありません）</translation>
    </message>
    <message>
        <source>%1: no [section] line in the file; a project file holds sections such as [keymap] and [KeyPos]</source>
        <translation>%1: ファイルに [section] の行がありません。プロジェクトファイルには [keymap] や [KeyPos] などのセクションがあります</translation>
    </message>
    <message>
        <source>not a project file: no keymap</source>
        <translation>プロジェクトファイルではありません（キーマップがありません）</translation>
    </message>
    <message>
        <source>%1 holds no keymap: NUM_OF_LAYER=%2 and KEYMAP_SIZE=%3 in [keymap]; a project file holds at least one layer of keys</source>
        <translation>%1 にキーマップがありません（[keymap] の NUM_OF_LAYER=%2、KEYMAP_SIZE=%3）。プロジェクトファイルには少なくとも 1 レイヤー分のキーが必要です</translation>
    </message>
</context>
<context>
    <name>WyRegex</name>
    <message>
        <source>regular expression error at %1: %2</source>
        <translation>正規表現のエラー（位置 %1）: %2</translation>
    </message>
    <message>
        <source>regular expression match error %1</source>
        <translation>正規表現の照合エラー %1</translation>
    </message>
</context>
<context>
    <name>WySerialChannel</name>
    <message>
        <source>write timed out: the keyboard stopped reading</source>
        <translation>書き込みがタイムアウトしました。キーボードが読み込みを止めています</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>書き込みに失敗しました: %1</translation>
    </message>
</context>
<context>
    <name>WyStepKeeper</name>
    <message>
        <source>out of step with the keyboard (%1): nothing is written until it has been read again</source>
        <translation>キーボードと同期がずれました（%1）。読み直すまで何も書き込みません</translation>
    </message>
    <message>
        <source>ignored a line while out of step: %1</source>
        <translation>同期がずれている間に届いた行を無視しました: %1</translation>
    </message>
    <message>
        <source>back in step with the keyboard</source>
        <translation>キーボードと再び同期しました</translation>
    </message>
</context>
<context>
    <name>WyTextCodec</name>
    <message>
        <source>text conversion from %1 is not available</source>
        <translation>%1 からの文字コード変換を利用できません</translation>
    </message>
</context>
<context>
    <name>WyUdevRule</name>
    <message>
        <source>Windows needs no udev rule: every user may open a COM port</source>
        <translation>Windows では udev ルールは不要です。どのユーザーも COM ポートを開けます</translation>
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
    <message>
        <source>&apos;%1&apos; is no layer number: layers are numbered from %2</source>
        <translation>&apos;%1&apos; はレイヤー番号ではありません。レイヤーは %2 から数えます</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no LED number: LEDs are numbered from %2</source>
        <translation>&apos;%1&apos; は LED の番号ではありません。LED は %2 から数えます</translation>
    </message>
    <message>
        <source>no layer given</source>
        <translation>レイヤーが指定されていません</translation>
    </message>
    <message>
        <source>no layer given in &apos;%1&apos;</source>
        <translation>&apos;%1&apos; にレイヤーが指定されていない箇所があります</translation>
    </message>
    <message>
        <source>layer %1 is listed twice</source>
        <translation>レイヤー %1 が 2 回指定されています</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;; the commands are %2</source>
        <translation>&apos;%1&apos; というコマンドはありません。コマンドは %2 です</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no RRGGBB colour</source>
        <translation>&apos;%1&apos; は RRGGBB 形式の色ではありません</translation>
    </message>
    <message>
        <source>%1 (see orvane-cli --help)</source>
        <translation>%1（orvane-cli --help を参照）</translation>
    </message>
    <message>
        <source>KMS of %1 keys</source>
        <translation>%1 キー分の KMS</translation>
    </message>
    <message>
        <source>a line of %1 characters</source>
        <translation>%1 文字の行</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ミリ秒</translation>
    </message>
    <message>
        <source>layer %1: KMS? gave %2 keys; the layer has %3</source>
        <translation>レイヤー %1: KMS? の応答は %2 キー分です（このレイヤーは %3 キー）</translation>
    </message>
    <message>
        <source>layer %1: KMS? gave %2 in lower case; Orvane compares the layer it wrote in upper case</source>
        <translation>レイヤー %1: KMS? の応答 %2 は小文字です。Orvane は書き込んだレイヤーを大文字で照合します</translation>
    </message>
    <message>
        <source>layer %1: KMS? gave %2, which is no layer text (two upper-case hex digits per key)</source>
        <translation>レイヤー %1: KMS? の応答 %2 はレイヤーのテキスト（1 キーにつき大文字の 16 進数 2 桁）ではありません</translation>
    </message>
    <message>
        <source>key %1: wanted %2, read %3</source>
        <translation>キー %1（期待値 %2、読み取り値 %3）</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2 more keys</source>
        <translation>%1、ほか %2 キー</translation>
    </message>
    <message>
        <source>nothing is sent unasked</source>
        <translation>問い合わせなしには何も送られない</translation>
    </message>
    <message>
        <source>VER is answered by one line</source>
        <translation>VER に 1 行で応答する</translation>
    </message>
    <message>
        <source>NOL? gives the number of layers</source>
        <translation>NOL? がレイヤー数を返す</translation>
    </message>
    <message>
        <source>LAYER n selects every layer</source>
        <translation>LAYER n で全レイヤーを選択できる</translation>
    </message>
    <message>
        <source>LAYER past the last layer is refused</source>
        <translation>最後のレイヤーを超える LAYER は拒否される</translation>
    </message>
    <message>
        <source>KMS? gives a whole layer on every layer</source>
        <translation>KMS? が全レイヤーでレイヤー全体を返す</translation>
    </message>
    <message>
        <source>KMS is read back by KMS?</source>
        <translation>KMS で書いた内容を KMS? で読み戻せる</translation>
    </message>
    <message>
        <source>layers are kept apart</source>
        <translation>レイヤー同士が混ざらない</translation>
    </message>
    <message>
        <source>KMS of the wrong length is refused</source>
        <translation>長さの違う KMS は拒否される</translation>
    </message>
    <message>
        <source>a line too long is answered once and changes nothing</source>
        <translation>長すぎる行には 1 回だけ応答し、何も変えない</translation>
    </message>
    <message>
        <source>LED? gives a colour</source>
        <translation>LED? が色を返す</translation>
    </message>
    <message>
        <source>LED lines are not answered</source>
        <translation>LED の行には応答しない</translation>
    </message>
    <message>
        <source>DBG1 is answered by one line</source>
        <translation>DBG1 に 1 行で応答する</translation>
    </message>
    <message>
        <source>SAVE and LOAD keep the keymap</source>
        <translation>SAVE と LOAD でキーマップが保たれる</translation>
    </message>
    <message>
        <source>CLRE2P is answered by one line</source>
        <translation>CLRE2P に 1 行で応答する</translation>
    </message>
    <message>
        <source>the EEPROM could not be given back what it held: %1</source>
        <translation>EEPROM を元の内容に戻せませんでした: %1</translation>
    </message>
    <message>
        <source>the layers could not be given back their keys: %1</source>
        <translation>レイヤーを元のキーに戻せませんでした: %1</translation>
    </message>
    <message>
        <source>layer 0&apos;s own keys could not be written back: %1</source>
        <translation>レイヤー 0 の元のキーを書き戻せませんでした: %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1。%2</translation>
    </message>
    <message>
        <source>while nothing was asked, the keyboard sent %1</source>
        <translation>何も問い合わせていないのに、キーボードが %1 を送ってきました</translation>
    </message>
    <message>
        <source>the keyboard did not answer VER</source>
        <translation>キーボードが VER に応答しませんでした</translation>
    </message>
    <message>
        <source>no answer to VER within %1: is this the keyboard&apos;s port?</source>
        <translation>%1 以内に VER への応答がありません。キーボードのポートで合っていますか？</translation>
    </message>
    <message>
        <source>NOL? was answered %1, which is no whole number</source>
        <translation>NOL? の応答 %1 は整数ではありません</translation>
    </message>
    <message>
        <source>NOL? answered %1; NUM_OF_LAYER is %2</source>
        <translation>NOL? の応答は %1 ですが、NUM_OF_LAYER は %2 です</translation>
    </message>
    <message>
        <source>%1 was answered %2, not with an error, though the last layer is %3</source>
        <translation>%1 への応答は %2 で、エラーではありませんでした（最後のレイヤーは %3 です）</translation>
    </message>
    <message>
        <source>KMS? gave no whole layer to write back afterwards</source>
        <translation>KMS? がレイヤー全体を返さないため、後で書き戻せません</translation>
    </message>
    <message>
        <source>the keyboard has one layer</source>
        <translation>キーボードのレイヤーが 1 つだけです</translation>
    </message>
    <message>
        <source>KMS is not read back by KMS?</source>
        <translation>KMS で書いた内容を KMS? で読み戻せません</translation>
    </message>
    <message>
        <source>layer %1 shows the keys written to layer 0</source>
        <translation>レイヤー %1 にレイヤー 0 へ書き込んだキーが現れました</translation>
    </message>
    <message>
        <source>layer %1 changed when layer 0 was written: %2</source>
        <translation>レイヤー 0 への書き込みでレイヤー %1 が変わりました: %2</translation>
    </message>
    <message>
        <source>KMS? gave no whole layer to compare with</source>
        <translation>KMS? がレイヤー全体を返さないため、比較できません</translation>
    </message>
    <message>
        <source>a %1 was answered %2 and stored: %3</source>
        <translation>%1 への応答は %2 で、その内容が保存されてしまいました: %3</translation>
    </message>
    <message>
        <source>a %1 was answered %2, not with an error</source>
        <translation>%1 への応答は %2 で、エラーではありませんでした</translation>
    </message>
    <message>
        <source>COMMAND_LINE_MAX is not known (the firmware&apos;s config.h does not define it)</source>
        <translation>COMMAND_LINE_MAX が不明です（ファームウェアの config.h で定義されていません）</translation>
    </message>
    <message>
        <source>COMMAND_LINE_MAX %1 leaves no room for a command</source>
        <translation>COMMAND_LINE_MAX %1 ではコマンドが収まりません</translation>
    </message>
    <message>
        <source>%1 (COMMAND_LINE_MAX %2)</source>
        <translation>%1（COMMAND_LINE_MAX %2）</translation>
    </message>
    <message>
        <source>no answer to %1 within %2</source>
        <translation>%2 以内に %1 への応答がありません</translation>
    </message>
    <message>
        <source>%1 was answered by %2 lines: %3</source>
        <translation>%1 に %2 行の応答がありました: %3</translation>
    </message>
    <message>
        <source>%1 was carried out: it selected layer 1</source>
        <translation>%1 が実行され、レイヤー 1 が選択されました</translation>
    </message>
    <message>
        <source>%1 changed layer 0: %2</source>
        <translation>%1 でレイヤー 0 が変わりました: %2</translation>
    </message>
    <message>
        <source>LED? was answered %1, which does not start with a colour RRGGBB (three hex pairs)</source>
        <translation>LED? の応答 %1 は色 RRGGBB（16 進数 2 桁が 3 組）で始まっていません</translation>
    </message>
    <message>
        <source>LED? gave no colour to send back</source>
        <translation>LED? が色を返さないため、送り返す色がありません</translation>
    </message>
    <message>
        <source>it changes the keyboard&apos;s EEPROM (--eeprom tries it)</source>
        <translation>キーボードの EEPROM を書き換えるため（--eeprom で試します）</translation>
    </message>
    <message>
        <source>after SAVE and LOAD layer 0 holds other keys than were saved: %1</source>
        <translation>SAVE と LOAD の後、レイヤー 0 のキーが保存したものと違います: %1</translation>
    </message>
    <message>
        <source>SAVE and LOAD do not keep the keymap, so the EEPROM could not be restored</source>
        <translation>SAVE と LOAD でキーマップが保たれないため、EEPROM を元に戻せません</translation>
    </message>
    <message>
        <source>layer %1 was saved and loaded back with other keys: %2</source>
        <translation>レイヤー %1 を保存して読み戻すと、キーが変わっていました: %2</translation>
    </message>
    <message>
        <source>the keyboard stopped answering</source>
        <translation>キーボードが応答しなくなりました</translation>
    </message>
    <message>
        <source>%1 was refused: %2</source>
        <translation>%1 が拒否されました: %2</translation>
    </message>
    <message>
        <source>%1 was answered %2</source>
        <translation>%1 に %2 という応答がありました</translation>
    </message>
    <message>
        <source>after %1 came %2 line: %3</source>
        <translation>%1 の後に %2 行届きました: %3</translation>
    </message>
    <message>
        <source>after %1 came %2 lines: %3</source>
        <translation>%1 の後に %2 行届きました: %3</translation>
    </message>
    <message>
        <source>after the answer to %1 came %2 more line: %3</source>
        <translation>%1 への応答の後に、さらに %2 行届きました: %3</translation>
    </message>
    <message>
        <source>after the answer to %1 came %2 more lines: %3</source>
        <translation>%1 への応答の後に、さらに %2 行届きました: %3</translation>
    </message>
    <message>
        <source>the keyboard does not stop sending lines</source>
        <translation>キーボードが行を送り続けて止まりません</translation>
    </message>
    <message>
        <source>layer %1 read back other keys than written: %2</source>
        <translation>レイヤー %1 を読み戻すと、書き込んだものと違うキーでした: %2</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>not tried: %1</source>
        <translation>未実施: %1</translation>
    </message>
    <message>
        <source>the keyboard</source>
        <translation>キーボード</translation>
    </message>
    <message>
        <source>the keyboard on %1</source>
        <translation>%1 のキーボード</translation>
    </message>
    <message>
        <source>%1: no such project file</source>
        <translation>%1: プロジェクトファイルがありません</translation>
    </message>
    <message>
        <source>%1: no such project file, and no port (COMn or a device node)</source>
        <translation>%1: プロジェクトファイルでもポート（COMn かデバイスノード）でもありません</translation>
    </message>
    <message>
        <source>%1 and %2: the same %3 layers</source>
        <translation>%1 と %2: %3 個のレイヤーはすべて同じです</translation>
    </message>
    <message>
        <source>layer %1: only in %2</source>
        <translation>レイヤー %1: %2 にだけあります</translation>
    </message>
    <message>
        <source>layer %1: %2 key differs</source>
        <translation>レイヤー %1: %2 キーが異なります</translation>
    </message>
    <message>
        <source>layer %1: %2 keys differ</source>
        <translation>レイヤー %1: %2 キーが異なります</translation>
    </message>
    <message>
        <source>key %1 (%2): %3 | %4</source>
        <translation>キー %1（%2）: %3 | %4</translation>
    </message>
    <message>
        <source>%1 has %2 keys a layer, %3 %4: they are not the same keyboard</source>
        <translation>%1 は 1 レイヤー %2 キー、%3 は %4 キーです。同じキーボードではありません</translation>
    </message>
    <message>
        <source>key %1 holds every code in one layer or another, so no layer differs from them all</source>
        <translation>キー %1 はどれかのレイヤーですべてのコードを使っているため、どのレイヤーとも異なるレイヤーを作れません</translation>
    </message>
</context>
</TS>
